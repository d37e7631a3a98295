// Drawing: the strings as coloured lines over the freshly painted background and balls, and the
// order in which the window paints and hit-tests the balls' shapes.
#include <algorithm>

#include "model/Numeric.h"
#include "model/Structure.h"

namespace tamble {

void Structure::Draw() {
  // Repainting the full-window layer wipes last tick's lines and paints background and balls.
  if (surface) surface->Repaint();
  if (host) DrawStrings(host->Canvas());
  if (surface) surface->DrawDone();
}

Colour Structure::StringColour(const String& string) const {
  if (string.selected) return col_selected;
  if (string.remain > 0 && string.channel == ch_long) return col_line_long;
  if (string.remain > 0 && string.channel == ch_short) return col_line_short;
  return col_line_normal;
}

void Structure::DrawStrings(StringCanvas& canvas) const {
  // Strings attach at the balls' centres, taken from the nominal diameter even when depth scales
  // the shapes in 3D.
  const int half = ball_d / 2;
  for (const auto& record : strings) {
    const String& b = *record;
    if (!b.alive) continue;
    const Ball& from = *balls[b.ball1];
    const Ball& to = *balls[b.ball2];
    canvas.SetPenColor(StringColour(b));
    canvas.MoveTo(TruncToInt(from.x + half), TruncToInt(from.y + half));
    canvas.LineTo(TruncToInt(to.x + half), TruncToInt(to.y + half));
  }
}

void Structure::StackingOrder(std::vector<StackEntry>& order) const {
  order.clear();
  for (size_t i = 0; i < balls.size(); ++i) {
    const BallShape* shape = balls[i]->shape.get();
    if (shape && shape->visible) order.emplace_back(shape->stack_order, static_cast<uint32_t>(i));
  }
  // After a tick the shapes are restacked in depth order, which a structure keeps from one tick to
  // the next: most calls only need the check.
  if (!std::is_sorted(order.begin(), order.end())) std::sort(order.begin(), order.end());
}

std::vector<const BallShape*> Structure::ShapesInStackingOrder() const {
  std::vector<StackEntry> order;
  StackingOrder(order);
  std::vector<const BallShape*> shapes;
  shapes.reserve(order.size());
  for (const StackEntry& entry : order) shapes.push_back(balls[entry.second]->shape.get());
  return shapes;
}

int Structure::BallAt(int x, int y) const {
  const BallShape* top = nullptr;
  for (const auto& record : balls) {
    const BallShape* shape = record->shape.get();
    if (shape && shape->Contains(x, y) && (!top || shape->stack_order > top->stack_order)) {
      top = shape;
    }
  }
  return top ? top->Tag : -1;
}

}  // namespace tamble
