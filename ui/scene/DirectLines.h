// One-pixel lines written straight into the pixels of the image a painter paints on: the very
// pixels QPainter sets for an opaque one-pixel aliased solid pen with square caps between
// whole-pixel end points (its cosmetic line stepping, in 26.6 and 16.16 fixed point), at a fraction
// of the raster engine's cost per pixel. The scene's strings are such lines, thousands a frame.
#pragma once

#include <QLine>
#include <QRect>
#include <QRgb>
#include <cstdint>

class QPainter;

namespace tamble {

class DirectLines {
 public:
  // Ready when `painter` paints with the raster engine on a 32-bit premultiplied (or RGB32) image,
  // moved by whole pixels at most (no scaling), with SourceOver at full opacity and clips that are
  // rectangles; otherwise every line must go through the painter.
  explicit DirectLines(QPainter& painter);

  bool Ready() const { return pixels_ != nullptr; }
  // Whether `line` (the painter's coordinates) can be drawn here: both ends lie in the image.
  bool Takes(const QLine& line) const;
  // Draws `line` in an opaque colour; only for lines Takes accepts.
  void Draw(const QLine& line, QRgb opaque_colour);

 private:
  void Put(int x, int y, uint32_t colour) {
    if (x >= clip_.left() && x <= clip_.right() && y >= clip_.top() && y <= clip_.bottom()) {
      pixels_[static_cast<ptrdiff_t>(y) * stride_ + x] = colour;
    }
  }

  uint32_t* pixels_ = nullptr;
  ptrdiff_t stride_ = 0;  // pixels per row
  QRect image_;           // the image, device pixels
  QRect clip_;            // where pixels may be set, device pixels
  int dx_ = 0, dy_ = 0;   // painter coordinates to device pixels
};

}  // namespace tamble
