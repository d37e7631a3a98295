// What one frame of the scene shows over the background: the balls' circles in stacking order and
// the strings in drawing order. The scene view keeps the frame it last showed, so that a new frame
// repaints only the part of the window where the two differ, and none at all when a structure at
// rest looks the same from one tick to the next.
#pragma once

#include <QLine>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/Colour.h"

namespace tamble {

class Structure;

// The rectangle from `left` to `right` and `top` to `bottom` (pixels, inclusive), its edges cut to
// a range in which neither this sum nor Qt's own (a width is right - left + 1; unions and
// intersections) can overflow. A ball the settings made enormous, or a string to a ball far away,
// reaches that far; nothing is painted out there anyway.
inline QRect RectWithin(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  static constexpr int64_t kFar = int64_t{1} << 29;
  auto cut = [](int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  return QRect(QPoint(cut(left), cut(top)), QPoint(cut(right), cut(bottom)));
}

// One ball's circle as painted: the shape's square in client pixels and its colours.
struct ShapeLook {
  int left = 0;
  int top = 0;
  int width = 0;   // pixels, above 0
  int height = 0;  // pixels, above 0
  Colour pen = 0;
  Colour brush = 0;

  bool operator==(const ShapeLook& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height &&
           pen == o.pen && brush == o.brush;
  }
  bool operator!=(const ShapeLook& o) const { return !(*this == o); }
  // The pixels it may touch: its square (the outline lies inside it), with a pixel to spare for
  // antialiasing at a fractional device pixel ratio.
  QRect Bounds() const {
    return RectWithin(int64_t{left} - 1, int64_t{top} - 1, int64_t{left} + width,
                      int64_t{top} + height);
  }
};

// The strings of one Draw, in drawing order, each with its pen colour.
class SceneLines {
 public:
  void Clear() {
    lines_.clear();
    colours_.clear();
  }
  void Add(Colour colour, const QLine& line) {
    lines_.push_back(line);
    colours_.push_back(colour);
  }
  size_t size() const { return lines_.size(); }
  const QLine& line(size_t i) const { return lines_[i]; }
  Colour colour(size_t i) const { return colours_[i]; }
  const QLine* data() const { return lines_.data(); }
  // Keeps the other's strings; the buffers are reused, so a frame allocates nothing once warm.
  void CopyFrom(const SceneLines& other) {
    lines_.assign(other.lines_.begin(), other.lines_.end());
    colours_.assign(other.colours_.begin(), other.colours_.end());
  }
  // The pixels a one-pixel pen may touch along line i (its ends included), with a pixel to spare.
  QRect Bounds(size_t i) const {
    const QLine& l = lines_[i];
    return RectWithin(int64_t{std::min(l.x1(), l.x2())} - 1, int64_t{std::min(l.y1(), l.y2())} - 1,
                      int64_t{std::max(l.x1(), l.x2())} + 1, int64_t{std::max(l.y1(), l.y2())} + 1);
  }

 private:
  std::vector<QLine> lines_;
  std::vector<Colour> colours_;
};

class SceneFrame {
 public:
  // Takes the shapes of `model`'s balls that show (those with a positive size), bottom first, and
  // a copy of `strings`. A null model gives an empty frame.
  void Take(const Structure* model, const SceneLines& strings);

  const std::vector<ShapeLook>& shapes() const { return shapes_; }
  const SceneLines& strings() const { return strings_; }

 private:
  std::vector<ShapeLook> shapes_;
  SceneLines strings_;
  // Scratch space of Take, kept so that a frame allocates nothing: the balls in stacking order.
  std::vector<std::pair<uint64_t, uint32_t>> order_;
};

// The smallest rectangle, in client pixels, outside which frames `a` and `b` paint the same pixels
// over the same background; empty when they are alike. Circles and strings are compared in place:
// where the stacking or drawing order changes, both frames' items there count as changed.
QRect ChangedArea(const SceneFrame& a, const SceneFrame& b);

}  // namespace tamble
