#include "app/SceneView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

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

// Posted by Repaint; it arrives once the model's Draw has drawn its lines and returned.
QEvent::Type FrameEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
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
  lines_.Clear();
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
  lines_.Clear();
  // The lines come after this call, so what changed is known only once the Draw has returned.
  if (!frame_posted_) {
    frame_posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(FrameEventType()));
  }
}

bool SceneView::event(QEvent* event) {
  if (event->type() == FrameEventType()) {
    frame_posted_ = false;
    // A structure at rest looks the same tick after tick: then nothing is repainted at all.
    const QRect changed = ChangedArea();
    if (!changed.isEmpty()) update(changed);
    return true;
  }
  return QWidget::event(event);
}

QRect SceneView::ChangedArea() {
  if (!shown_valid_) return rect();
  next_.Take(model_, lines_);
  return tamble::ChangedArea(shown_, next_) & rect();
}

void SceneView::MoveTo(int x, int y) {
  cursor_x_ = x;
  cursor_y_ = y;
}

void SceneView::LineTo(int x, int y) {
  lines_.Add(pen_, QLine(cursor_x_, cursor_y_, x, y));
  cursor_x_ = x;
  cursor_y_ = y;
}

const BallShape* SceneView::ShapeOf(int index) const {
  if (!model_ || index < 0 || index >= static_cast<int>(model_->nodes.size())) return nullptr;
  return model_->nodes[index]->shape.get();
}

void SceneView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  PaintScene(painter, event->region());
}

void SceneView::PaintScene(QPainter& painter, const QRegion& area) {
  next_.Take(model_, lines_);
  painter_.Paint(painter, size(), ToQColor(window_colour_), background_, next_);
  // Outside `area` the window keeps what it showed before; the painted frame is what it shows
  // only if every change lies inside `area`. Otherwise the next frame repaints everything.
  const QRect changed = shown_valid_ ? tamble::ChangedArea(shown_, next_) & rect() : rect();
  shown_valid_ = changed.isEmpty() || QRegion(changed).subtracted(area).isEmpty();
  if (shown_valid_) std::swap(shown_, next_);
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
    if (captured_ < 0 && events_) events_->BallGestureBegins();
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
    // A ball that follows the pointer without a press (the add command's) joins and tears too.
    const bool unpressed = captured_ < 0 && model_->nodes[ball]->held && events_;
    if (unpressed) events_->BallGestureBegins();
    model_->NodeMouseMove(ball, CtrlDown(event), p.x() - shape->left, p.y() - shape->top);
    if (unpressed) events_->BallGestureEnds();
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
  const bool let_go = ball >= 0 && event->buttons() == Qt::NoButton;
  if (let_go) captured_ = -1;
  if (known) {
    if (const BallShape* shape = ShapeOf(ball)) {
      const QPoint p = event->position().toPoint();
      model_->NodeMouseUp(ball, button, CtrlDown(event), p.x() - shape->left, p.y() - shape->top);
    }
  }
  if (let_go && events_) events_->BallGestureEnds();
}

}  // namespace tamble
