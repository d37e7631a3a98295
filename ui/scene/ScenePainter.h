// Paints one frame of the scene: the window colour and the background picture, the balls' circles
// in stacking order, then the strings over them. Twenty frames a second of thousands of balls and
// strings must stay cheap; the pixels are those of drawing every circle with
// QPainter::drawEllipse and every string with QPainter::drawLine (the plain painter), up to
// antialiasing rounding at the circles' edges.
//
// The fast paths of this folder and what each assumes of Qt's raster engine. Where an assumption
// cannot hold for the painter at hand, the plain painter does that part; the exactness tests
// (tests/app/ScenePaintTest, tests/app/DirectLinesTest) fail if a Qt release breaks one that holds.
// - Frame difference (SceneFrame, ChangedArea): an antialiased circle touches no pixel more than
//   one beyond its square, a one-pixel line none beyond its bounding box, and the backing store
//   keeps every pixel outside the repainted region. A repaint that leaves part of a change out
//   makes the next frame repaint the whole window.
// - Sprites (ScenePainter): the engine rasterises a circle the same way wherever it lies, for the
//   same position within a device pixel (in 64ths, its own precision), and copies an unscaled
//   premultiplied image onto whole device pixels exactly. Only for the raster engine, SourceOver
//   at full opacity and a transform that scales at most; a sprite too large to keep, or a tiny
//   circle at a fractional device pixel ratio, is drawn directly.
// - Direct lines (DirectLines): the engine's cosmetic stepping of an aliased one-pixel solid line
//   between whole-pixel ends (26.6 and 16.16 fixed point). Only on a 32-bit image, with the raster
//   engine, SourceOver at full opacity, a translation by whole pixels and rectangular clips; a
//   line with an end outside the image goes through the engine.
// - Strings in runs of one colour, under a clip rectangle of their own when there are many: one
//   drawLines call per run gives the pixels of one drawLine per string, and with a rectangular
//   clip the engine writes one-pixel lines straight into the image (about twice as fast).
#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/scene/BackgroundPainter.h"
#include "ui/scene/SceneFrame.h"

class QPainter;
class QTransform;

namespace tamble {

struct BackgroundState;

class ScenePainter {
 public:
  // Paints `frame` over the client rectangle (0, 0, client), logical pixels; the painter may be
  // clipped to the part that needs it. `background` may be null: then only the colour shows.
  void Paint(QPainter& painter, const QSize& client, const QColor& window_colour,
             BackgroundState* background, const SceneFrame& frame);

  // Drops the laid-out picture (rebuilt at the next paint).
  void ResetBackground() { background_.Reset(); }

  // Sprites of a circle larger than this, in device pixels either way, are not kept: such a
  // circle costs its pixels, not its call, and would fill the memory.
  static constexpr int kMaxSpriteSide = 256;
  // At a fractional device pixel ratio, circles narrower or lower than this (logical pixels) are
  // drawn directly: their antialiased rim depends on where exactly they lie.
  static constexpr int kMinSpriteSide = 5;
  // From this many strings on, they are drawn under a clip rectangle of their own (faster lines).
  static constexpr size_t kMinStringsForClip = 64;
  // The sprites are dropped all at once when they take more than this (colours and sizes changed
  // many times over a run).
  static constexpr size_t kMaxSpriteBytes = 16u << 20;

 private:
  // A circle as a sprite sees it: its look and where it falls within a device pixel (in 64ths).
  struct SpriteKey {
    int width, height;
    Colour pen, brush;
    int phase_x, phase_y;
    bool operator==(const SpriteKey& o) const {
      return width == o.width && height == o.height && pen == o.pen && brush == o.brush &&
             phase_x == o.phase_x && phase_y == o.phase_y;
    }
  };
  struct SpriteKeyHash {
    size_t operator()(const SpriteKey& k) const;
  };

  void PaintShapes(QPainter& painter, const std::vector<ShapeLook>& shapes);
  void PaintStrings(QPainter& painter, const QSize& client, const SceneLines& strings);
  // The sprite of `key` at device scale (sx, sy), made on first use; null when too large.
  const QImage* Sprite(const SpriteKey& key);
  // The pen of a string colour, kept so that a run costs no pen allocation.
  const QPen& StringPen(Colour colour);

  BackgroundPainter background_;
  std::unordered_map<SpriteKey, QImage, SpriteKeyHash> sprites_;
  size_t sprite_bytes_ = 0;
  double sprite_sx_ = 0;  // the device scale the sprites were made for
  double sprite_sy_ = 0;
  std::vector<std::pair<Colour, QPen>> pens_;
};

// Paints one circle as the window always has: antialiased, the one-pixel outline inside the
// shape's square.
void DrawBallCircle(QPainter& painter, const ShapeLook& shape);

}  // namespace tamble
