// The main window's client area. It paints the scene (the window colour and background picture, the
// balls' shapes in stacking order, then the strings over them), is the model's window (client size,
// string canvas, repaint), and routes the mouse: events on a ball go to the model's ball handlers,
// the rest to the main window's background handlers.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "app/scene/SceneFrame.h"
#include "app/scene/ScenePainter.h"
#include "model/ModelHost.h"
#include "model/NodeBond.h"

namespace tamble {

struct BackgroundState;

// What the scene view hands to the main window.
class SceneEvents {
 public:
  virtual ~SceneEvents() = default;
  // A press where no ball lies; x, y in client pixels.
  virtual void FormMouseDown(MouseButton button, int x, int y) = 0;
  // A move over the background, with or without a button held.
  virtual void FormMouseMove(int x, int y) = 0;
  // Opens the popup menu with its top-left corner at a screen point.
  virtual void PopupMenuAtScreen(const QPoint& screen) = 0;
  // A ball takes the mouse (a press on it), and lets it go (its last button is up; or, for a ball
  // the add command left stuck to the pointer, after each move it follows): what the ball does to
  // the strings in between is one edit.
  virtual void BallGestureBegins() = 0;
  virtual void BallGestureEnds() = 0;
};

class SceneView : public QWidget, public ModelHost, public StringCanvas, public SceneSurface {
 public:
  explicit SceneView(QWidget* parent = nullptr);

  // The model whose shapes are painted and who gets the balls' mouse events (borrowed; may be null).
  void SetModel(NodeBond* model);
  // Who gets the background's mouse events (borrowed; may be null).
  void SetEvents(SceneEvents* events) { events_ = events; }
  // The picture and its settings (borrowed; may be null: then only the colour is painted).
  void SetBackground(BackgroundState* background) { background_ = background; }
  // The window colour, 0x00BBGGRR; black until the main window is first shown.
  void SetWindowColour(TColor colour);
  TColor WindowColour() const { return window_colour_; }

  // The ball that holds the mouse from a press on it until every button is up, or -1.
  int CapturedBall() const { return captured_; }
  // Lets go of the mouse; used when the balls are replaced while a button is down.
  void ReleaseBall() { captured_ = -1; }

  // ModelHost
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  StringCanvas& Canvas() override { return *this; }
  void ClientToScreen(int x, int y, int* screen_x, int* screen_y) const override;
  void PopupMenuAt(int screen_x, int screen_y) override;

  // SceneSurface: wipes last frame's lines and schedules a repaint of the part of the client area
  // where the new frame (the shapes as they are once the model's Draw has returned, and the lines
  // it draws now) differs from the frame on screen; nothing when the two look the same.
  void Repaint() override;

  // StringCanvas: records the lines; they are painted over the balls at the next paint.
  void SetPenColor(TColor colour) override { pen_ = colour; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  // Paints the scene as it is now (the model's shapes, the lines of its last Draw) into `painter`,
  // which is clipped to `area` (client pixels). What was painted counts as on screen when `area`
  // covers every change since the frame shown before. paintEvent calls it; so do benchmarks.
  void PaintScene(QPainter& painter, const QRegion& area);
  // The part of the client area where the scene as it is now differs from the frame on screen;
  // the whole client area while that frame is unknown (before the first paint).
  QRect ChangedArea();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The ball's shape, when `index` names a ball that still has one.
  const BallShape* ShapeOf(int index) const;

  NodeBond* model_ = nullptr;
  SceneEvents* events_ = nullptr;
  BackgroundState* background_ = nullptr;
  ScenePainter painter_;
  TColor window_colour_ = 0;
  SceneLines lines_;     // the strings of the model's last Draw
  SceneFrame shown_;     // the frame on screen, when shown_valid_
  SceneFrame next_;      // the frame being compared or painted
  bool shown_valid_ = false;
  bool frame_posted_ = false;  // a frame event is on its way: the lines of this Draw are coming
  TColor pen_ = 0;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  int captured_ = -1;
};

}  // namespace tamble
