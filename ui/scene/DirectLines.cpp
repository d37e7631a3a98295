#include "ui/scene/DirectLines.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tamble {

DirectLines::DirectLines(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied &&
      image->format() != QImage::Format_RGB32) {
    return;
  }
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0) {
    return;
  }
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
      t.dy() != std::floor(t.dy())) {
    return;
  }
  dx_ = static_cast<int>(t.dx());
  dy_ = static_cast<int>(t.dy());
  image_ = image->rect();
  clip_ = image_;
  // The painter's own clip and the window system's (the part being repainted), as rectangles.
  if (painter.hasClipping()) {
    const QRegion region = painter.clipRegion();
    if (region.rectCount() > 1) return;
    clip_ &= region.boundingRect().translated(dx_, dy_);
  }
  const QRegion system = engine->systemClip();
  if (!system.isEmpty()) {
    if (system.rectCount() > 1) return;
    clip_ &= system.boundingRect();
  }
  // The engine has made the image its own for painting; writing where it writes needs no detach.
  pixels_ = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image->constBits()));
  stride_ = image->bytesPerLine() / 4;
}

bool DirectLines::Takes(const QLine& line) const {
  return image_.contains(line.x1() + dx_, line.y1() + dy_) &&
         image_.contains(line.x2() + dx_, line.y2() + dy_);
}

void DirectLines::Draw(const QLine& line, QRgb opaque_colour) {
  const uint32_t colour = opaque_colour | 0xFF000000u;
  const int X1 = line.x1() + dx_, Y1 = line.y1() + dy_;
  const int X2 = line.x2() + dx_, Y2 = line.y2() + dy_;
  if (X1 == X2 && Y1 == Y2) {
    Put(X1, Y1, colour);
    return;
  }
  // End points in 26.6 fixed point; the line steps one pixel at a time along its longer axis,
  // carrying the other coordinate in 16.16. Square caps reach half a pixel beyond both ends.
  int64_t x1 = int64_t{X1} * 64, y1 = int64_t{Y1} * 64;
  int64_t x2 = int64_t{X2} * 64, y2 = int64_t{Y2} * 64;
  const int64_t width = x2 > x1 ? x2 - x1 : x1 - x2;
  const int64_t height = y2 > y1 ? y2 - y1 : y1 - y2;
  if (width < height) {
    if (y1 > y2) {
      std::swap(y1, y2);
      std::swap(x1, x2);
    }
    const int64_t step = ((x2 - x1) * 65536) / (y2 - y1);
    int64_t x = x1 * 1024 - (step >> 1);
    y1 -= 32;
    y2 += 32;
    int64_t y = (y1 + 32) >> 6;
    int64_t end = (y2 + 32) >> 6;
    x += ((y * 64 + (step > 0 ? 32 : 0) - y1) * step) >> 6;
    // Rows above or below the clip are stepped over, not visited.
    if (y < clip_.top()) {
      x += (clip_.top() - y) * step;
      y = clip_.top();
    }
    end = std::min<int64_t>(end, int64_t{clip_.bottom()} + 1);
    if (y >= end) return;
    const int64_t left = clip_.left(), right = clip_.right();
    uint32_t* row = pixels_ + y * stride_;
    for (; y < end; ++y, x += step, row += stride_) {
      const int64_t column = x >> 16;
      if (column >= left && column <= right) row[column] = colour;
    }
  } else {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int64_t step = ((y2 - y1) * 65536) / (x2 - x1);
    int64_t y = y1 * 1024 - (step >> 1);
    x1 -= 32;
    x2 += 32;
    int64_t x = (x1 + 32) >> 6;
    int64_t end = (x2 + 32) >> 6;
    y += ((x * 64 + (step > 0 ? 32 : 0) - x1) * step) >> 6;
    // Columns left or right of the clip are stepped over, not visited.
    if (x < clip_.left()) {
      y += (clip_.left() - x) * step;
      x = clip_.left();
    }
    end = std::min<int64_t>(end, int64_t{clip_.right()} + 1);
    const int64_t top = clip_.top(), bottom = clip_.bottom();
    for (; x < end; ++x, y += step) {
      const int64_t line_row = y >> 16;
      if (line_row >= top && line_row <= bottom) pixels_[line_row * stride_ + x] = colour;
    }
  }
}

}  // namespace tamble
