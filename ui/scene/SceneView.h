// The main window's client area. It paints the scene (the window colour and background picture, the
// balls' shapes in stacking order, then the strings over them), is the model's window (client size,
// string canvas, repaint), and routes the mouse: events on a ball go to the model's ball handlers,
// the rest to the main window's background handlers.
//
// The model is stepped on the clock's thread, which reaches this view through the model's window
// (client size, string canvas, repaint) while it holds the model's lock. The view reads the model
// and the strings only under that lock, copying a frame and painting from the copy with the lock
// given back; it never paints, nor opens the popup menu, while holding it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <optional>
#include <thread>

#include "clock/ModelLock.h"
#include "model/ModelHost.h"
#include "model/Structure.h"
#include "ui/scene/SceneFrame.h"
#include "ui/scene/ScenePainter.h"

namespace tamble {

struct BackgroundState;

// What the scene view hands to the main window.
class SceneEvents {
 public:
  virtual ~SceneEvents() = default;
  // A press where no ball lies; x, y in client pixels.
  virtual void BackgroundMouseDown(MouseButton button, int x, int y) = 0;
  // A move over the background, with or without a button held.
  virtual void BackgroundMouseMove(int x, int y) = 0;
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
  void SetModel(Structure* model);
  // The lock over the model, when another thread steps it (borrowed; null: the model is used on
  // this thread only).
  void SetLock(ModelLock* lock) { lock_ = lock; }
  // Who gets the background's mouse events (borrowed; may be null).
  void SetEvents(SceneEvents* events) { events_ = events; }
  // The picture and its settings (borrowed; may be null: then only the colour is painted).
  void SetBackground(BackgroundState* background) { background_ = background; }
  // The window colour, 0x00BBGGRR; black until the main window is first shown.
  void SetWindowColour(Colour colour);
  Colour WindowColour() const { return window_colour_; }

  // The ball that holds the mouse from a press on it until every button is up, or -1.
  int CapturedBall() const { return captured_; }
  // Lets go of the mouse; used when the balls are replaced while a button is down.
  void ReleaseBall() { captured_ = -1; }

  // ModelHost. The client size may be read from any thread.
  int ClientWidth() const override;
  int ClientHeight() const override;
  StringCanvas& Canvas() override { return *this; }
  // From the GUI thread only.
  void ClientToScreen(int x, int y, int* screen_x, int* screen_y) const override;
  // Opens the popup through the main window; asked for by a ball's handler, it opens once the
  // handler has returned and the lock is given back.
  void PopupMenuAt(int screen_x, int screen_y) override;

  // SceneSurface, called from any thread under the lock. Repaint wipes last frame's lines;
  // DrawDone, once the model has drawn the new ones, schedules a repaint of the part of the client
  // area where the new frame differs from the frame on screen. A frame that looks as the last one
  // did costs the GUI thread nothing, not even a wake-up: a structure at rest is never repainted.
  // The repaints asked for before the GUI thread comes to them make one.
  void Repaint() override;
  void DrawDone() override;

  // StringCanvas, called under the lock: records the lines; they are painted over the balls at the
  // next paint.
  void SetPenColor(Colour colour) override { pen_ = colour; }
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
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The model, for code that holds the lock (checked where locks are checked).
  Structure* LockedModel() const;
  // The ball's shape, when `index` names a ball that still has one.
  const BallShape* ShapeOf(int index) const;
  // Copies the scene as it is now into `frame`, under the lock.
  void TakeFrame(SceneFrame& frame);
  // Gives a mouse event to a ball's handler, under the lock: to ball `ball`, or when that is -1 and
  // `hit_test` is set, to the topmost ball at `at`. `handler` gets the ball's index and shape. A
  // popup the handler asked for opens once the lock is given back. Returns false, having called
  // nothing, when no ball takes the event.
  template <typename Handler>
  bool ToBall(int ball, const QPoint& at, bool hit_test, Handler handler);

  Structure* model_ = nullptr;
  ModelLock* lock_ = nullptr;
  SceneEvents* events_ = nullptr;
  BackgroundState* background_ = nullptr;
  ScenePainter painter_;
  Colour window_colour_ = 0;
  // Written by the model's Draw, read by the copy of a frame; both under the lock.
  SceneLines lines_;           // the strings of the model's last Draw
  bool frame_posted_ = false;  // a frame event is on its way to the GUI thread
  SceneFrame drawn_;           // the frame DrawDone compares
  SceneFrame handed_on_;       // the last frame DrawDone handed on, when handed_on_valid_
  bool handed_on_valid_ = false;
  Colour pen_ = 0;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  // The GUI thread's own.
  SceneFrame shown_;  // the frame on screen, when shown_valid_
  SceneFrame next_;   // the frame being compared or painted
  bool shown_valid_ = false;
  int captured_ = -1;
  bool in_ball_handler_ = false;         // a ball's handler runs, under the lock
  std::optional<QPoint> pending_popup_;  // where that handler asked for the popup, in screen pixels
  // The client size for the clock's thread, kept by resizeEvent.
  std::atomic<int> client_width_{0};
  std::atomic<int> client_height_{0};
  const std::thread::id gui_thread_;  // the thread the view lives on
};

}  // namespace tamble
