// Paints the main window's background: the window colour, then the picture tiled unscaled from
// (0, 0) or stretched over the whole client area. The picture is laid out once per client size,
// picture and mode into an opaque client-sized image, so that the 50 ms repaint is one blit.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

namespace tamble {

struct BackgroundState;

class BackgroundPainter {
 public:
  // Paints colour and picture over the client rectangle (0, 0, client) in the painter's logical
  // pixels. With the picture off or none loaded only the colour shows. An error while laying the
  // picture out (out of memory, an image that cannot be scaled) switches `EnableBgImage` off,
  // quietly, and the colour shows.
  void Paint(QPainter& painter, const QSize& client, const QColor& colour, BackgroundState& state);

  // Drops the laid-out picture (it is rebuilt at the next paint).
  void Reset() { cache_ = QImage(); }

 private:
  // Lays out `picture` for `client` logical pixels at `ratio` device pixels each; null on failure.
  static QImage Layout(const QImage& picture, const QSize& client, qreal ratio, bool stretch);

  QImage cache_;              // the laid-out picture, client size in device pixels, opaque
  qint64 cache_picture_ = 0;  // cacheKey() of the picture it was made from
  QSize cache_client_;        // the client size it was made for, logical pixels
  qreal cache_ratio_ = 0;     // the device pixel ratio it was made for
  bool cache_stretch_ = false;
};

}  // namespace tamble
