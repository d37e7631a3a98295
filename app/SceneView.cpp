#include "app/SceneView.h"

#include <QMouseEvent>
#include <QPainter>

#include "support/BackgroundState.h"
#include "support/QtColour.h"

namespace tamble {

namespace {

bool ToModelButton(Qt::MouseButton button, MouseButton* out) {
  switch (button) {
    case Qt::LeftButton: *out = MouseButton::Left; return true;
    case Qt::RightButton: *out = MouseButton::Right; return true;
    case Qt::MiddleButton: *out = MouseButton::Middle; return true;
    default: return false;
  }
}

bool CtrlDown(const QMouseEvent* event) {
  return event->modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

SceneView::SceneView(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted each frame; skip Qt's own background fill. Qt paints into a back
  // buffer and shows the finished frame, so the 50 ms repaint does not flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button reach the background handler (the hover brake) and a ball that the add
  // command left stuck to the cursor.
  setMouseTracking(true);
  // The popup menu is opened by the press handlers, not by Qt's context-menu event.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void SceneView::SetModel(NodeBond* model) {
  model_ = model;
  captured_ = -1;
  lines_.clear();
  update();
}

void SceneView::SetWindowColour(TColor colour) {
  window_colour_ = colour;
  update();
}

void SceneView::ClientToScreen(int x, int y, int* screen_x, int* screen_y) const {
  const QPoint p = mapToGlobal(QPoint(x, y));
  *screen_x = p.x();
  *screen_y = p.y();
}

void SceneView::PopupMenuAt(int screen_x, int screen_y) {
  if (events_) events_->PopupMenuAtScreen(QPoint(screen_x, screen_y));
}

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

const BallShape* SceneView::ShapeOf(int index) const {
  if (!model_ || index < 0 || index >= static_cast<int>(model_->nodes.size())) return nullptr;
  return model_->nodes[index]->shape.get();
}

void SceneView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Background first: the colour, then the picture tiled or stretched.
  if (background_) {
    painter_.Paint(painter, size(), ToQColor(window_colour_), *background_);
  } else {
    painter.fillRect(rect(), ToQColor(window_colour_));
  }
  if (!model_) return;

  // The balls, bottom of the stacking order first.
  painter.setRenderHint(QPainter::Antialiasing);
  for (const BallShape* shape : model_->ShapesInStackingOrder()) {
    if (shape->width <= 0 || shape->height <= 0) continue;
    painter.setPen(ToQColor(shape->pen));
    painter.setBrush(ToQColor(shape->brush));
    // The outline lies inside the shape's square, as a one-pixel pen on a circle control does.
    painter.drawEllipse(QRectF(shape->left + 0.5, shape->top + 0.5, shape->width - 1.0,
                               shape->height - 1.0));
  }

  // The strings over them.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const Line& line : lines_) {
    painter.setPen(ToQColor(line.colour));
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
  }
}

void SceneView::mousePressEvent(QMouseEvent* event) {
  MouseButton button;
  if (!ToModelButton(event->button(), &button)) return;
  const QPoint p = event->position().toPoint();
  // A ball that holds the mouse gets every button; otherwise the topmost ball under the pointer
  // takes the mouse until its buttons are all up.
  int ball = captured_;
  if (ball < 0 && model_) ball = model_->BallAt(p.x(), p.y());
  if (const BallShape* shape = ShapeOf(ball)) {
    captured_ = ball;
    model_->NodeMouseDown(ball, button, CtrlDown(event), p.x() - shape->left, p.y() - shape->top);
    return;
  }
  captured_ = -1;
  if (events_) events_->FormMouseDown(button, p.x(), p.y());
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  int ball = captured_;
  if (ball < 0 && model_) ball = model_->BallAt(p.x(), p.y());
  if (const BallShape* shape = ShapeOf(ball)) {
    model_->NodeMouseMove(ball, CtrlDown(event), p.x() - shape->left, p.y() - shape->top);
    return;
  }
  captured_ = -1;
  if (events_) events_->FormMouseMove(p.x(), p.y());
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton button;
  const bool known = ToModelButton(event->button(), &button);
  const int ball = captured_;
  // The capture ends with the last button, whatever happens in the handler below (the popup menu
  // it may open takes the mouse).
  if (event->buttons() == Qt::NoButton) captured_ = -1;
  if (!known) return;
  if (const BallShape* shape = ShapeOf(ball)) {
    const QPoint p = event->position().toPoint();
    model_->NodeMouseUp(ball, button, CtrlDown(event), p.x() - shape->left, p.y() - shape->top);
  }
}

}  // namespace tamble
