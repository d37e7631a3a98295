#include "ui/scene/ScenePainter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cmath>

#include "model/Numeric.h"
#include "ui/scene/DirectLines.h"
#include "ui/scene/QtColour.h"

namespace tamble {

namespace {

// Transparent device pixels around a sprite, so that no antialiased edge is cut off.
constexpr int kSpriteMargin = 1;
// Sub-pixel positions are told apart in 64ths of a device pixel, the rasterizer's own precision.
constexpr int kPhases = 64;

// Whether a sprite copied onto the target gives the pixels of the circle drawn there: only on the
// raster engine, composing with SourceOver at full opacity, under a transform that scales at most.
bool SpritesFit(QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  if (painter.opacity() != 1.0) return false;
  const QTransform device = painter.deviceTransform();
  return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
}

// Splits a device coordinate into its whole pixel (rounded down) and its 64ths of a pixel.
void SplitDevice(double v, int* whole, int* phase) {
  const int q = RoundToInt(v * kPhases);
  *phase = ((q % kPhases) + kPhases) % kPhases;
  *whole = (q - *phase) / kPhases;
}

}  // namespace

void DrawBallCircle(QPainter& painter, const ShapeLook& shape) {
  painter.setPen(ToQColor(shape.pen));
  painter.setBrush(ToQColor(shape.brush));
  // The outline lies inside the shape's square, as a one-pixel pen on a circle control does.
  painter.drawEllipse(
      QRectF(shape.left + 0.5, shape.top + 0.5, shape.width - 1.0, shape.height - 1.0));
}

size_t ScenePainter::SpriteKeyHash::operator()(const SpriteKey& k) const {
  uint64_t h = static_cast<uint32_t>(k.width);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.height);
  h = h * 0x9E3779B97F4A7C15ull ^ k.pen;
  h = h * 0x9E3779B97F4A7C15ull ^ k.brush;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.phase_x << 8 | k.phase_y);
  return static_cast<size_t>(h ^ (h >> 29));
}

void ScenePainter::Paint(QPainter& painter, const QSize& client, const QColor& window_colour,
                         BackgroundState* background, const SceneFrame& frame) {
  // Background first: the colour, then the picture tiled or stretched.
  if (background) {
    background_.Paint(painter, client, window_colour, *background);
  } else {
    painter.fillRect(QRect(QPoint(0, 0), client), window_colour);
  }
  PaintShapes(painter, frame.shapes());
  PaintStrings(painter, client, frame.strings());
}

void ScenePainter::PaintShapes(QPainter& painter, const std::vector<ShapeLook>& shapes) {
  if (shapes.empty()) return;
  if (!SpritesFit(painter)) {
    // The plain painter: never the case on the window, but a picture of the scene may be taken
    // another way.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ShapeLook& shape : shapes) DrawBallCircle(painter, shape);
    painter.restore();
    return;
  }
  const QTransform device = painter.deviceTransform();
  const double sx = device.m11();
  const double sy = device.m22();
  if (sx != sprite_sx_ || sy != sprite_sy_) {
    // Another device pixel ratio (the window went to another screen): other sprites.
    sprites_.clear();
    sprite_bytes_ = 0;
    sprite_sx_ = sx;
    sprite_sy_ = sy;
  }

  // Sprites are copied in device pixels: the world transform is set to undo what lies below it
  // (the widget's place in its window, the device pixel ratio), so a sprite lands on whole device
  // pixels and is copied, never resampled.
  const QTransform world = painter.worldTransform();
  const QTransform below = world.inverted() * device;
  const QTransform to_device = below.inverted();
  // Set back by hand at the end: a save and restore of the whole painter state costs more than
  // a small scene's circles.
  const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setWorldTransform(to_device);
  // At a fractional ratio the rasterizer rounds the few curve points of a circle under five pixels
  // differently at another place: those are drawn where they are, as are circles too large to keep.
  const bool whole_ratio = sx == std::floor(sx) && sy == std::floor(sy);
  for (const ShapeLook& shape : shapes) {
    int x, y;
    SpriteKey key{shape.width, shape.height, shape.pen, shape.brush, 0, 0};
    SplitDevice(sx * shape.left + device.dx(), &x, &key.phase_x);
    SplitDevice(sy * shape.top + device.dy(), &y, &key.phase_y);
    const bool tiny = shape.width < kMinSpriteSide || shape.height < kMinSpriteSide;
    if (const QImage* sprite = whole_ratio || !tiny ? Sprite(key) : nullptr) {
      painter.drawImage(QPoint(x - kSpriteMargin, y - kSpriteMargin), *sprite);
      continue;
    }
    // Drawn as it is, in the painter's own coordinates.
    painter.setWorldTransform(world);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawBallCircle(painter, shape);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setWorldTransform(to_device);
  }
  painter.setWorldTransform(world);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

const QImage* ScenePainter::Sprite(const SpriteKey& key) {
  const auto found = sprites_.find(key);
  if (found != sprites_.end()) return &found->second;

  // The circle's square starts this far into the sprite, in device pixels.
  const double ox = kSpriteMargin + key.phase_x / double(kPhases);
  const double oy = kSpriteMargin + key.phase_y / double(kPhases);
  const double w = std::ceil(ox + sprite_sx_ * key.width) + kSpriteMargin;
  const double h = std::ceil(oy + sprite_sy_ * key.height) + kSpriteMargin;
  if (w > kMaxSpriteSide + 2 * kSpriteMargin || h > kMaxSpriteSide + 2 * kSpriteMargin) {
    return nullptr;
  }
  QImage image(TruncToInt(w), TruncToInt(h), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return nullptr;
  const size_t bytes = static_cast<size_t>(image.sizeInBytes());
  if (sprite_bytes_ + bytes > kMaxSpriteBytes) {
    sprites_.clear();
    sprite_bytes_ = 0;
  }
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The same scale as on the window, shifted to the circle's place within its device pixel.
  p.setTransform(QTransform(sprite_sx_, 0, 0, sprite_sy_, ox, oy));
  DrawBallCircle(p, ShapeLook{0, 0, key.width, key.height, key.pen, key.brush});
  p.end();
  sprite_bytes_ += bytes;
  return &sprites_.emplace(key, std::move(image)).first->second;
}

const QPen& ScenePainter::StringPen(Colour colour) {
  for (const auto& entry : pens_) {
    if (entry.first == colour) return entry.second;
  }
  // A handful of colours are in use at a time; a long run of colour changes starts afresh.
  if (pens_.size() >= 32) pens_.clear();
  // What QPainter::setPen(QColor) makes: solid, one pixel wide.
  pens_.emplace_back(colour, QPen(ToQColor(colour)));
  return pens_.back().second;
}

void ScenePainter::PaintStrings(QPainter& painter, const QSize& client, const SceneLines& strings) {
  const size_t n = strings.size();
  if (n == 0) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Where the painter paints on an image that allows it, the strings go straight into its pixels,
  // in order, exactly as the engine would set them.
  DirectLines direct(painter);
  // Otherwise: with a rectangular clip of its own the raster engine writes one-pixel lines
  // straight into the image instead of going through its span functions: the same pixels, in
  // about half the time for long lines. Setting up the clip only pays off for many strings.
  const bool clip = !direct.Ready() && n >= kMinStringsForClip && !painter.hasClipping();
  if (clip) painter.setClipRect(QRect(QPoint(0, 0), client));
  size_t begin = 0;
  while (begin < n) {
    // A run of strings of one colour goes to the engine in one call; the order is kept, so a
    // string still lies over the ones drawn before it.
    const Colour colour = strings.colour(begin);
    size_t end = begin + 1;
    while (end < n && strings.colour(end) == colour) ++end;
    if (direct.Ready()) {
      const QRgb rgb = ToQColor(colour).rgb();
      for (size_t i = begin; i < end; ++i) {
        if (direct.Takes(strings.line(i))) {
          direct.Draw(strings.line(i), rgb);
        } else {
          // A string that leaves the image: the engine clips it its own way.
          painter.setPen(StringPen(colour));
          painter.drawLine(strings.line(i));
        }
      }
    } else {
      painter.setPen(StringPen(colour));
      painter.drawLines(strings.data() + begin, static_cast<int>(end - begin));
    }
    begin = end;
  }
  if (clip) painter.setClipping(false);
}

}  // namespace tamble
