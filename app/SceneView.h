// The main window's client area: paints the background colour, the balls' shapes in stacking order
// and the strings over them, and is the model's window (client size, canvas, repaint).
#pragma once

#include <QWidget>
#include <vector>

#include "model/ModelHost.h"

namespace tamble {

class NodeBond;

class SceneView : public QWidget, public ModelHost, public StringCanvas, public SceneSurface {
 public:
  explicit SceneView(QWidget* parent = nullptr);

  // The model whose shapes are painted (borrowed; may be null).
  void SetModel(NodeBond* model) { model_ = model; }

  // ModelHost
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  StringCanvas& Canvas() override { return *this; }
  void ClientToScreen(int x, int y, int* screen_x, int* screen_y) const override;
  void PopupMenuAt(int screen_x, int screen_y) override;

  // SceneSurface: wipes last frame's lines and schedules a repaint of the whole client area.
  void Repaint() override;

  // StringCanvas: records the lines; they are painted over the balls at the next paint.
  void SetPenColor(TColor colour) override { pen_ = colour; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    TColor colour;
    int x1, y1, x2, y2;
  };

  NodeBond* model_ = nullptr;
  std::vector<Line> lines_;
  TColor pen_ = 0;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
};

}  // namespace tamble
