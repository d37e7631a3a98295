// The straightforward way to paint the scene, kept as the yardstick for the scene view's painting:
// the background, then every ball's circle with QPainter::drawEllipse in stacking order, then every
// string with its own pen and QPainter::drawLine. The benchmarks compare speed against it, the
// tests compare pixels.
#pragma once

#include <QColor>
#include <QSize>
#include <vector>

#include "model/Colour.h"

class QPainter;

namespace tamble {

class BackgroundPainter;
class Structure;
struct BackgroundState;

// One string as the model's DrawStrings emits it: its colour and its two ends, client pixels.
struct ReferenceLine {
  Colour colour;
  int x1, y1, x2, y2;
};

// The strings `model` draws now, in drawing order.
std::vector<ReferenceLine> RecordStrings(const Structure& model);

// Paints the window colour and the background picture (through `background_painter`, which keeps
// the laid-out picture), the shapes of `model`'s balls, then `lines`, over the client rectangle
// (0, 0, client). `background` may be null: then only the colour shows.
void ReferencePaint(QPainter& painter, const QSize& client, const QColor& window_colour,
                    BackgroundState* background, BackgroundPainter& background_painter,
                    const Structure& model, const std::vector<ReferenceLine>& lines);

}  // namespace tamble
