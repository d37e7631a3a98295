#include "ui/scene/SceneView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <thread>
#include <utility>

#include "ui/scene/QtColour.h"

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

bool CtrlDown(const QMouseEvent* event) { return event->modifiers().testFlag(Qt::ControlModifier); }

// Posted by Repaint; it arrives once the model's Draw has drawn its lines and returned.
QEvent::Type FrameEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

SceneView::SceneView(QWidget* parent) : QWidget(parent), gui_thread_(std::this_thread::get_id()) {
  // Every pixel is painted each frame; skip Qt's own background fill. Qt paints into a back
  // buffer and shows the finished frame, so the 50 ms repaint does not flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button reach the background handler (the hover brake) and a ball that the add
  // command left stuck to the cursor.
  setMouseTracking(true);
  // The popup menu is opened by the press handlers, not by Qt's context-menu event.
  setContextMenuPolicy(Qt::PreventContextMenu);
  client_width_ = width();
  client_height_ = height();
}

void SceneView::SetModel(Structure* model) {
  {
    ModelLockGuard hold(lock_);
    model_ = model;
    lines_.Clear();
    handed_on_valid_ = false;
  }
  captured_ = -1;
  update();
}

int SceneView::ClientWidth() const {
  // The GUI thread asks the widget, whose size is set before its resize event arrives.
  if (std::this_thread::get_id() == gui_thread_) return width();
  return client_width_.load(std::memory_order_relaxed);
}

int SceneView::ClientHeight() const {
  if (std::this_thread::get_id() == gui_thread_) return height();
  return client_height_.load(std::memory_order_relaxed);
}

void SceneView::resizeEvent(QResizeEvent* event) {
  client_width_.store(width(), std::memory_order_relaxed);
  client_height_.store(height(), std::memory_order_relaxed);
  QWidget::resizeEvent(event);
}

void SceneView::SetWindowColour(Colour colour) {
  window_colour_ = colour;
  update();
}

void SceneView::ClientToScreen(int x, int y, int* screen_x, int* screen_y) const {
  const QPoint p = mapToGlobal(QPoint(x, y));
  *screen_x = p.x();
  *screen_y = p.y();
}

void SceneView::PopupMenuAt(int screen_x, int screen_y) {
  const QPoint at(screen_x, screen_y);
  if (in_ball_handler_) {
    pending_popup_ = at;
    return;
  }
  if (lock_ && lock_->HeldHere()) {
    // Asked for under the lock by someone else: it opens once the present event is through.
    QMetaObject::invokeMethod(
        this,
        [this, at] {
          if (events_) events_->PopupMenuAtScreen(at);
        },
        Qt::QueuedConnection);
    return;
  }
  if (events_) events_->PopupMenuAtScreen(at);
}

Structure* SceneView::LockedModel() const {
  if (lock_) TAMBLE_ASSERT_HELD(*lock_);
  return model_;
}

void SceneView::Repaint() { lines_.Clear(); }

void SceneView::DrawDone() {
  drawn_.Take(LockedModel(), lines_);
  if (handed_on_valid_ && tamble::ChangedArea(handed_on_, drawn_).isEmpty()) return;
  std::swap(handed_on_, drawn_);
  handed_on_valid_ = true;
  // Posted, never sent: this may be the clock's thread. One is enough until it arrives, as the GUI
  // thread then takes the frame as it is by that time.
  if (!frame_posted_) {
    frame_posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(FrameEventType()));
  }
}

bool SceneView::event(QEvent* event) {
  if (event->type() == FrameEventType()) {
    {
      ModelLockGuard hold(lock_);
      frame_posted_ = false;
    }
    // A structure at rest looks the same tick after tick: then nothing is repainted at all.
    const QRect changed = ChangedArea();
    if (!changed.isEmpty()) update(changed);
    return true;
  }
  return QWidget::event(event);
}

void SceneView::TakeFrame(SceneFrame& frame) {
  ModelLockGuard hold(lock_);
  frame.Take(LockedModel(), lines_);
}

QRect SceneView::ChangedArea() {
  if (!shown_valid_) return rect();
  TakeFrame(next_);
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
  const Structure* model = LockedModel();
  if (!model || index < 0 || index >= static_cast<int>(model->balls.size())) return nullptr;
  return model->balls[index]->shape.get();
}

void SceneView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  PaintScene(painter, event->region());
}

void SceneView::PaintScene(QPainter& painter, const QRegion& area) {
  // Painted from a copy, with the lock given back: a slow paint never holds up a step.
  TakeFrame(next_);
  painter_.Paint(painter, size(), ToQColor(window_colour_), background_, next_);
  // Outside `area` the window keeps what it showed before; the painted frame is what it shows
  // only if every change lies inside `area`. Otherwise the next frame repaints everything.
  const QRect changed = shown_valid_ ? tamble::ChangedArea(shown_, next_) & rect() : rect();
  shown_valid_ = changed.isEmpty() || QRegion(changed).subtracted(area).isEmpty();
  if (shown_valid_) std::swap(shown_, next_);
}

template <typename Handler>
bool SceneView::ToBall(int ball, const QPoint& at, bool hit_test, Handler handler) {
  // Marks the handler's run, also when it throws, so that a popup it asks for waits.
  struct InHandler {
    explicit InHandler(bool& flag) : flag_(flag) { flag_ = true; }
    ~InHandler() { flag_ = false; }
    bool& flag_;
  };
  bool taken = false;
  pending_popup_.reset();
  {
    ModelLockGuard hold(lock_);
    const Structure* model = LockedModel();
    if (ball < 0 && hit_test && model) ball = model->BallAt(at.x(), at.y());
    if (const BallShape* shape = ShapeOf(ball)) {
      InHandler running(in_ball_handler_);
      handler(ball, *shape);
      taken = true;
    }
  }
  if (pending_popup_) {
    const QPoint screen = *pending_popup_;
    pending_popup_.reset();
    if (events_) events_->PopupMenuAtScreen(screen);
  }
  return taken;
}

void SceneView::mousePressEvent(QMouseEvent* event) {
  MouseButton button;
  if (!ToModelButton(event->button(), &button)) return;
  const QPoint p = event->position().toPoint();
  const bool ctrl = CtrlDown(event);
  // A ball that holds the mouse gets every button; otherwise the topmost ball under the pointer
  // takes the mouse until its buttons are all up.
  const bool on_ball = ToBall(captured_, p, true, [&](int ball, const BallShape& shape) {
    if (captured_ < 0 && events_) events_->BallGestureBegins();
    captured_ = ball;
    LockedModel()->BallMouseDown(ball, button, ctrl, p.x() - shape.left, p.y() - shape.top);
  });
  if (on_ball) return;
  captured_ = -1;
  if (events_) events_->BackgroundMouseDown(button, p.x(), p.y());
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool ctrl = CtrlDown(event);
  const bool on_ball = ToBall(captured_, p, true, [&](int ball, const BallShape& shape) {
    // A ball that follows the pointer without a press (the add command's) joins and tears too.
    const bool unpressed = captured_ < 0 && LockedModel()->balls[ball]->held && events_;
    if (unpressed) events_->BallGestureBegins();
    LockedModel()->BallMouseMove(ball, ctrl, p.x() - shape.left, p.y() - shape.top);
    if (unpressed) events_->BallGestureEnds();
  });
  if (on_ball) return;
  captured_ = -1;
  if (events_) events_->BackgroundMouseMove(p.x(), p.y());
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton button = MouseButton::Left;
  const bool known = ToModelButton(event->button(), &button);
  const int ball = captured_;
  // The capture ends with the last button, whatever happens in the handler below (the popup menu
  // it may open takes the mouse).
  const bool let_go = ball >= 0 && event->buttons() == Qt::NoButton;
  if (let_go) captured_ = -1;
  if (known && ball >= 0) {
    const QPoint p = event->position().toPoint();
    const bool ctrl = CtrlDown(event);
    ToBall(ball, p, false, [&](int index, const BallShape& shape) {
      LockedModel()->BallMouseUp(index, button, ctrl, p.x() - shape.left, p.y() - shape.top);
    });
  }
  if (let_go && events_) events_->BallGestureEnds();
}

}  // namespace tamble
