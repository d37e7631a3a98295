// Paints the main window's background: the window colour, then the picture tiled unscaled from
// (0, 0) or stretched over the whole client area. Keeps the scaled picture for the current client
// size so that the 50 ms repaint never rescales it.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

namespace tamble {

struct BackgroundState;

class BackgroundPainter {
 public:
  // Paints colour and picture over `client`. A drawing error switches the picture off quietly.
  void Paint(QPainter& painter, const QSize& client, const QColor& colour, BackgroundState& state);
};

}  // namespace tamble
