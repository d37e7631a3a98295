#include "ui/scene/BackgroundPainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <new>

#include "model/Numeric.h"
#include "settings/BackgroundState.h"

namespace tamble {

namespace {

// Device pixels that cover `logical` pixels at `ratio`, rounded up so that no edge is left bare.
int DevicePixels(int logical, qreal ratio) { return TruncToInt(std::ceil(logical * ratio)); }

}  // namespace

QImage BackgroundPainter::Layout(const QImage& picture, const QSize& client, qreal ratio,
                                 bool stretch) {
  const QSize device(DevicePixels(client.width(), ratio), DevicePixels(client.height(), ratio));
  // Opaque 32-bit pixels: the format a raster paint device blits fastest, and the window colour
  // never shows through a pixel of the picture. Made first, so that a size no image can have
  // fails here at once: QImage::scaled would spend seconds and gigabytes finding that out.
  QImage out(device, QImage::Format_RGB32);
  if (out.isNull()) return QImage();
  QImage source = picture.convertToFormat(QImage::Format_RGB32);
  if (source.isNull()) return QImage();
  source.setDevicePixelRatio(1.0);
  if (stretch) {
    // Area-averaged when shrinking, interpolated when enlarging.
    out = QImage();
    out = source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (out.isNull()) return QImage();
    if (out.format() != QImage::Format_RGB32) out.convertTo(QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    return out;
  }
  out.setDevicePixelRatio(ratio);
  QPainter p(&out);
  // One picture pixel per logical pixel; a texture brush repeats it from (0, 0) across the whole
  // area, and copies at the right and bottom edges are cut off.
  p.fillRect(QRectF(0, 0, device.width() / ratio, device.height() / ratio), QBrush(source));
  p.end();
  return out;
}

void BackgroundPainter::Paint(QPainter& painter, const QSize& client, const QColor& colour,
                              BackgroundState& state) {
  const QRect area(QPoint(0, 0), client);
  if (!state.EnableBgImage || state.picture.isNull() || area.isEmpty()) {
    cache_ = QImage();
    painter.fillRect(area, colour);
    return;
  }
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
  const qint64 key = state.picture.cacheKey();
  if (cache_.isNull() || cache_picture_ != key || cache_client_ != client ||
      cache_ratio_ != ratio || cache_stretch_ != state.StretchBgImage) {
    cache_ = QImage();
    try {
      cache_ = Layout(state.picture, client, ratio, state.StretchBgImage);
    } catch (const std::bad_alloc&) {
      cache_ = QImage();
    }
    if (cache_.isNull()) {
      // The picture stays off until the design window switches it on again.
      state.EnableBgImage = false;
      painter.fillRect(area, colour);
      return;
    }
    cache_picture_ = key;
    cache_client_ = client;
    cache_ratio_ = ratio;
    cache_stretch_ = state.StretchBgImage;
  }
  // The laid-out picture is opaque and covers the whole area: the colour under it would never
  // show, so it is not painted.
  painter.drawImage(QPointF(0, 0), cache_);
}

}  // namespace tamble
