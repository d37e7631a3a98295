/*
 * Flattens a structure's visible balls and the given strings into plain lists, then compares two
 * such frames slot by slot to find the rectangle to repaint.
 */
#include "ui/scene/SceneFrame.h"

#include "model/Structure.h"

namespace tamble {

void SceneFrame::Take(const Structure* model, const SceneLines& strings) {
  shapes_.clear();
  order_.clear();
  strings_.CopyFrom(strings);
  if (!model) return;
  model->StackingOrder(order_);
  const BallList& balls = model->balls;
  for (const auto& entry : order_) {
    const BallShape& shape = *balls[entry.second]->shape;
    // Skipped balls leave no gap, so a ball that vanishes shifts the later ones down a slot and
    // they compare as changed.
    if (shape.width <= 0 || shape.height <= 0) continue;
    shapes_.push_back({shape.left, shape.top, shape.width, shape.height, shape.pen, shape.brush});
  }
}

QRect ChangedArea(const SceneFrame& a, const SceneFrame& b) {
  QRect changed;
  const std::vector<ShapeLook>& sa = a.shapes();
  const std::vector<ShapeLook>& sb = b.shapes();
  const size_t shapes = std::max(sa.size(), sb.size());
  for (size_t i = 0; i < shapes; ++i) {
    const bool in_a = i < sa.size();
    const bool in_b = i < sb.size();
    if (in_a && in_b && sa[i] == sb[i]) continue;
    // Old and new places both count: left 10 moving to 14 at width 8 joins 9..18 and 13..22 into
    // 9..22.
    if (in_a) changed |= sa[i].Bounds();
    if (in_b) changed |= sb[i].Bounds();
  }
  const SceneLines& la = a.strings();
  const SceneLines& lb = b.strings();
  const size_t lines = std::max(la.size(), lb.size());
  for (size_t i = 0; i < lines; ++i) {
    const bool in_a = i < la.size();
    const bool in_b = i < lb.size();
    // A recoloured string counts as changed even where its ends stay put.
    if (in_a && in_b && la.line(i) == lb.line(i) && la.colour(i) == lb.colour(i)) continue;
    if (in_a) changed |= la.Bounds(i);
    if (in_b) changed |= lb.Bounds(i);
  }
  return changed;
}

}  // namespace tamble
