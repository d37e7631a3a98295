#include "app/SceneView.h"

#include <QPainter>

#include "model/NodeBond.h"
#include "support/QtColour.h"

namespace tamble {

SceneView::SceneView(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted each frame; skip Qt's own background fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SceneView::ClientToScreen(int x, int y, int* screen_x, int* screen_y) const {
  const QPoint p = mapToGlobal(QPoint(x, y));
  *screen_x = p.x();
  *screen_y = p.y();
}

void SceneView::PopupMenuAt(int, int) {}

void SceneView::Repaint() {
  lines_.clear();
  update();
}

void SceneView::MoveTo(int x, int y) {
  cursor_x_ = x;
  cursor_y_ = y;
}

void SceneView::LineTo(int x, int y) {
  lines_.push_back({pen_, cursor_x_, cursor_y_, x, y});
  cursor_x_ = x;
  cursor_y_ = y;
}

void SceneView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), model_ ? ToQColor(model_->background) : QColor(Qt::black));
  if (!model_) return;

  painter.setRenderHint(QPainter::Antialiasing);
  for (const BallShape* shape : model_->ShapesInStackingOrder()) {
    if (shape->width <= 0 || shape->height <= 0) continue;
    painter.setPen(ToQColor(shape->pen));
    painter.setBrush(ToQColor(shape->brush));
    // The outline lies inside the shape's square, as a one-pixel pen on a circle control does.
    painter.drawEllipse(QRectF(shape->left + 0.5, shape->top + 0.5, shape->width - 1.0,
                               shape->height - 1.0));
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const Line& line : lines_) {
    painter.setPen(ToQColor(line.colour));
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
  }
}

}  // namespace tamble
