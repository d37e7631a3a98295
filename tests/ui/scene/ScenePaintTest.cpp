// The scene view paints what drawing every ball with QPainter::drawEllipse and every string with
// QPainter::drawLine paints (the reference painting), up to antialiasing rounding at the balls'
// edges; a repaint of only the part that changed leaves the same picture as a full repaint; and a
// Draw that changes nothing on screen repaints nothing.
//
// Tolerance. The fast painting copies each ball from a sprite: the circle is drawn once onto a
// transparent image and that image is blended over the background, where the reference blends the
// fill and then the outline straight onto the background. Both are the same "over" operation in
// another order, so pixels inside a ball, outside all balls and on every string are identical, and
// only the partly covered pixels at a ball's rim may differ by integer rounding: at most two levels
// in a channel were seen; kMaxChannelDifference leaves one more. A wrong size, place, colour, order
// or line differs by far more. At a fractional device pixel ratio a sprite is made per position
// within a device pixel (in 64ths, the rasterizer's own precision), and circles under five pixels
// are drawn directly, so the same bound holds there.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "bench/reference/ReferencePaint.h"
#include "model/Numeric.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "ui/scene/BackgroundPainter.h"
#include "ui/scene/QtColour.h"
#include "ui/scene/SceneFrame.h"
#include "ui/scene/SceneView.h"

using namespace tamble;

namespace {

constexpr int kMaxChannelDifference = 3;
const QSize kClient(320, 240);

enum class Layout {
  kRing,   // the start ring, 2D, default colours
  kCrowd,  // 150 balls in 3D, overlapping, depth-scaled, strings of every colour
  kEdges,  // balls cut off by every edge of the window
  kTiny,   // ball_d 1, 2 and 3 in turn: the smallest circles
  kHuge,   // circles too large to keep as sprites, drawn directly between sprites
};

// A model on a scene view of kClient logical pixels.
struct Scene {
  Scene() : model(&view) {
    view.resize(kClient);
    model.surface = &view;
    view.SetModel(&model);
    view.SetBackground(&background);
  }

  // Places every live ball's shape at its position with its nominal size, as a 2D step does.
  void PlaceShapes(int size) {
    for (const auto& n : model.balls) {
      n->shape->left = TruncToInt(n->x);
      n->shape->top = TruncToInt(n->y);
      n->shape->width = size;
      n->shape->height = size;
    }
  }

  void Build(Layout layout) {
    RandomSource random(77);
    model.Clear();
    switch (layout) {
      case Layout::kRing:
        model.is3D = false;
        for (int i = 0; i < 12; ++i) {
          const int y = 10 + random.Below(kClient.height() - 20);
          model.AddBall(10 + random.Below(kClient.width() - 20), y, 500);
        }
        for (int i = 0; i < 12; ++i) model.JoinBalls(i, (i + 1) % 12);
        model.Step(true);
        model.Draw();
        break;
      case Layout::kCrowd: {
        model.is3D = true;
        model.ball_d = 17;
        for (int i = 0; i < 150; ++i) {
          model.AddBall(random.Below(kClient.width() - 20), random.Below(kClient.height() - 20),
                        random.Below(1000));
        }
        for (int i = 0; i < 220; ++i) model.JoinBalls(random.Below(150), random.Below(150));
        // One step restacks by depth and scales the shapes; then strings of every state.
        model.Step(false);
        model.Draw();
        for (size_t i = 0; i < model.strings.size(); ++i) {
          String& b = *model.strings[i];
          b.remain = i % 3 == 0 ? 0 : 5;
          b.channel = i % 2 == 0 ? model.ch_long : model.ch_short;
        }
        model.strings[7]->selected = true;
        model.col_line_normal = 0x00A0C0;
        // Two balls held: filled with the selection colour.
        model.balls[3]->shape->brush = model.col_selected;
        model.balls[40]->shape->brush = model.col_selected;
        model.balls[41]->shape->pen = 0x00FF00;
        break;
      }
      case Layout::kEdges: {
        model.is3D = false;
        const int w = kClient.width(), h = kClient.height();
        const int places[][2] = {{-7, 50},   {100, -9},      {w - 5, 80},  {150, h - 4},
                                 {-11, -11}, {w - 3, h - 6}, {w + 20, 10}, {40, 40}};
        for (const auto& p : places) model.AddBall(p[0], p[1], 500);
        for (int i = 0; i + 1 < 8; ++i) model.JoinBalls(i, i + 1);
        PlaceShapes(model.ball_d);
        break;
      }
      case Layout::kTiny: {
        model.is3D = false;
        for (int i = 0; i < 60; ++i) {
          model.AddBall(5 + random.Below(kClient.width() - 10),
                        5 + random.Below(kClient.height() - 10), 500);
        }
        for (int i = 0; i + 1 < 60; ++i) model.JoinBalls(i, i + 1);
        PlaceShapes(1);
        for (int i = 20; i < 40; ++i)
          model.balls[i]->shape->width = model.balls[i]->shape->height = 2;
        for (int i = 40; i < 60; ++i)
          model.balls[i]->shape->width = model.balls[i]->shape->height = 3;
        break;
      }
      case Layout::kHuge: {
        model.is3D = false;
        model.ball_d = 40;
        for (int i = 0; i < 20; ++i) {
          model.AddBall(random.Below(kClient.width()), random.Below(kClient.height()), 500);
        }
        for (int i = 0; i + 1 < 20; ++i) model.JoinBalls(i, i + 1);
        PlaceShapes(40);
        // Above any sprite's size: drawn directly, in the stacking order between the small ones.
        for (int i : {4, 11}) {
          model.balls[i]->shape->width = 300;
          model.balls[i]->shape->height = 280;
          model.balls[i]->shape->brush = 0x3050A0;
        }
        break;
      }
    }
    // The strings of this state, as the model's Draw gives them to the view.
    model.Draw();
  }

  SceneView view;
  Structure model;
  BackgroundState background;
};

QImage Target(qreal ratio) {
  QImage image(kClient * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);  // shows through anywhere a painting leaves a pixel untouched
  return image;
}

QImage PaintFast(Scene& scene, qreal ratio) {
  QImage image = Target(ratio);
  QPainter painter(&image);
  scene.view.PaintScene(painter, QRegion(QRect(QPoint(0, 0), kClient)));
  return image;
}

// Paints over `image` only where the scene changed, as the window's repaint does.
QRect PaintChanged(Scene& scene, QImage& image) {
  const QRect changed = scene.view.ChangedArea();
  if (!changed.isEmpty()) {
    QPainter painter(&image);
    painter.setClipRect(changed);
    scene.view.PaintScene(painter, QRegion(changed));
  }
  return changed;
}

// Counts the paint events a widget receives and the area they cover.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      area |= static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  int paints = 0;
  QRegion area;
};

QImage PaintReference(Scene& scene, qreal ratio) {
  QImage image = Target(ratio);
  BackgroundPainter background_painter;
  QPainter painter(&image);
  ReferencePaint(painter, kClient, ToQColor(scene.view.WindowColour()), &scene.background,
                 background_painter, scene.model, RecordStrings(scene.model));
  return image;
}

// Surfaces a picture of the scene may be painted on other than the window, each outside what one
// of the fast paths assumes; the plain painter must take over there.
enum class Surface {
  kRgb888,         // 24-bit pixels: no direct lines
  kPixmap,         // not an image: no direct lines
  kTwoRectangles,  // a clip of two rectangles: no direct lines
  kTurned,         // turned by 180 degrees: no sprites, no direct lines
  kHalfOpacity,    // no sprites, no direct lines
  kAddingColours,  // another composition mode: no sprites, no direct lines
  kPicture,        // recorded and played back: another paint engine
};

// What `paint` paints on `surface`, as a premultiplied image of kClient.
QImage PaintOn(Surface surface, const std::function<void(QPainter&)>& paint) {
  const QImage::Format premultiplied = QImage::Format_ARGB32_Premultiplied;
  if (surface == Surface::kPixmap) {
    QPixmap pixmap(kClient);
    pixmap.fill(Qt::magenta);
    QPainter painter(&pixmap);
    paint(painter);
    painter.end();
    return pixmap.toImage().convertToFormat(premultiplied);
  }
  QImage image(kClient, surface == Surface::kRgb888 ? QImage::Format_RGB888 : premultiplied);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  switch (surface) {
    case Surface::kTwoRectangles:
      painter.setClipRegion(QRegion(0, 0, 200, 240) + QRegion(150, 0, 170, 120));
      break;
    case Surface::kTurned:
      painter.translate(kClient.width(), kClient.height());
      painter.rotate(180);
      break;
    case Surface::kHalfOpacity: painter.setOpacity(0.5); break;
    case Surface::kAddingColours: painter.setCompositionMode(QPainter::CompositionMode_Plus); break;
    case Surface::kPicture: {
      QPicture picture;
      QPainter recorder(&picture);
      paint(recorder);
      recorder.end();
      picture.play(&painter);
      return image.convertToFormat(premultiplied);
    }
    default: break;
  }
  paint(painter);
  painter.end();
  return image.convertToFormat(premultiplied);
}

struct Difference {
  int pixels = 0;       // pixels that differ at all
  int max_channel = 0;  // the largest difference in any channel
  QPoint first;         // the first pixel that differs
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (ra[x] == rb[x]) continue;
      if (d.pixels++ == 0) d.first = QPoint(x, y);
      const int channels[] = {qRed(ra[x]) - qRed(rb[x]), qGreen(ra[x]) - qGreen(rb[x]),
                              qBlue(ra[x]) - qBlue(rb[x]), qAlpha(ra[x]) - qAlpha(rb[x])};
      for (int c : channels) d.max_channel = std::max(d.max_channel, std::abs(c));
    }
  }
  return d;
}

// The fast painting differs from the reference at most by rounding at the balls' rims.
void VerifyLikeTheReference(const QImage& fast, const QImage& reference) {
  const Difference d = Compare(fast, reference);
  qInfo("%d pixels differ, by at most %d", d.pixels, d.max_channel);
  QVERIFY2(d.max_channel <= kMaxChannelDifference,
           qPrintable(QStringLiteral("%1 pixels differ, by up to %2, first at (%3, %4)")
                          .arg(d.pixels)
                          .arg(d.max_channel)
                          .arg(d.first.x())
                          .arg(d.first.y())));
}

QImage Picture() {
  QImage image(90, 70, QImage::Format_BGR888);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      image.setPixelColor(x, y, QColor(x * 2, y * 3, (x ^ y) & 0xFF));
  }
  return image;
}

}  // namespace

class ScenePaintTest : public QObject {
  Q_OBJECT

 private slots:
  void PaintsWhatEachCircleAndLineDrawnOneByOnePaints_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("picture");  // 0 none, 1 stretched, 2 tiled
    const struct {
      const char* name;
      Layout layout;
    } layouts[] = {{"ring", Layout::kRing},
                   {"crowd", Layout::kCrowd},
                   {"edges", Layout::kEdges},
                   {"tiny", Layout::kTiny},
                   {"huge", Layout::kHuge}};
    for (const auto& l : layouts) {
      for (qreal ratio : {1.0, 2.0, 1.5}) {
        for (int picture : {0, 1, 2}) {
          QTest::addRow("%s ratio %.1f picture %d", l.name, ratio, picture)
              << int(l.layout) << ratio << picture;
        }
      }
    }
  }

  void PaintsWhatEachCircleAndLineDrawnOneByOnePaints() {
    QFETCH(int, layout);
    QFETCH(qreal, ratio);
    QFETCH(int, picture);
    Scene scene;
    scene.view.SetWindowColour(0x402010);
    if (picture != 0) {
      scene.background.picture = Picture();
      scene.background.EnableBgImage = true;
      scene.background.StretchBgImage = picture == 1;
    }
    scene.Build(static_cast<Layout>(layout));
    const QImage fast = PaintFast(scene, ratio);
    const QImage reference = PaintReference(scene, ratio);
    VerifyLikeTheReference(fast, reference);
  }

  void ThePlainPainterTakesOverWhereAFastPathCannot_data() {
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("layout");
    const struct {
      const char* name;
      Surface surface;
    } surfaces[] = {{"24-bit image", Surface::kRgb888},
                    {"pixmap", Surface::kPixmap},
                    {"clip of two rectangles", Surface::kTwoRectangles},
                    {"turned", Surface::kTurned},
                    {"half opacity", Surface::kHalfOpacity},
                    {"adding colours", Surface::kAddingColours},
                    {"recorded picture", Surface::kPicture}};
    for (const auto& s : surfaces) {
      QTest::addRow("%s, crowd", s.name) << int(s.surface) << int(Layout::kCrowd);
      QTest::addRow("%s, huge", s.name) << int(s.surface) << int(Layout::kHuge);
    }
  }
  void ThePlainPainterTakesOverWhereAFastPathCannot() {
    QFETCH(int, surface);
    QFETCH(int, layout);
    Scene scene;
    scene.view.SetWindowColour(0x402010);
    scene.Build(static_cast<Layout>(layout));
    const QRegion all(QRect(QPoint(0, 0), kClient));
    const QImage fast = PaintOn(static_cast<Surface>(surface),
                                [&](QPainter& painter) { scene.view.PaintScene(painter, all); });
    const std::vector<ReferenceLine> lines = RecordStrings(scene.model);
    const QImage reference = PaintOn(static_cast<Surface>(surface), [&](QPainter& painter) {
      BackgroundPainter background_painter;
      ReferencePaint(painter, kClient, ToQColor(scene.view.WindowColour()), &scene.background,
                     background_painter, scene.model, lines);
    });
    VerifyLikeTheReference(fast, reference);
  }

  // Tick after tick, repainting only the changed part over the last frame gives the picture a full
  // repaint gives, at whole and fractional ratios.
  void RepaintingWhatChangedGivesTheFullPicture_data() {
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 2.0, 1.5}) QTest::addRow("ratio %.1f", ratio) << ratio;
  }
  void RepaintingWhatChangedGivesTheFullPicture() {
    QFETCH(qreal, ratio);
    Scene scene;
    scene.Build(Layout::kCrowd);
    QImage screen = PaintFast(scene, ratio);
    int partial = 0;
    for (int tick = 0; tick < 25; ++tick) {
      scene.model.Step(true);
      scene.model.Draw();
      if (tick == 10) scene.model.balls[5]->shape->brush = scene.model.col_selected;
      const QRect changed = PaintChanged(scene, screen);
      if (changed != QRect(QPoint(0, 0), kClient)) ++partial;
      const QImage full = PaintFast(scene, ratio);
      const Difference d = Compare(screen, full);
      QVERIFY2(d.pixels == 0,
               qPrintable(QStringLiteral("tick %1: %2 pixels differ, first at (%3, %4)")
                              .arg(tick)
                              .arg(d.pixels)
                              .arg(d.first.x())
                              .arg(d.first.y())));
    }
    // The crowd drifts by a few pixels: most ticks repaint part of the window only.
    QVERIFY(partial > 0);
  }

  // A ball the settings made enormous, or one thrown far out, still has bounds that hold what of it
  // the window can show, with no sum overflowing on the way (the sanitizer build checks that).
  void BoundsOfShapesAtTheEndsOfTheRangeHoldTheWindow() {
    const QRect window(QPoint(0, 0), kClient);
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    const ShapeLook shapes[] = {{0, 0, big, big},
                                {small, small, big, big},
                                {-big / 2, -big / 2, big, big},
                                {small + 1, 10, big, 20},
                                {10, 10, 20, 20}};
    const QPoint probes[] = {window.topLeft(), window.bottomRight(), window.center(), {-1, -1}};
    for (const ShapeLook& shape : shapes) {
      const QRect bounds = shape.Bounds();
      QVERIFY(bounds.isValid());
      for (const QPoint& probe : probes) {
        const bool inside = probe.x() >= shape.left && probe.y() >= shape.top &&
                            probe.x() < int64_t{shape.left} + shape.width &&
                            probe.y() < int64_t{shape.top} + shape.height;
        if (inside) QVERIFY(bounds.contains(probe));
      }
    }
    SceneLines lines;
    lines.Add(0, QLine(small, small, big, big));
    QVERIFY(lines.Bounds(0).contains(window));
  }

  void TheChangedAreaCoversOldAndNewPlaceOfAMovedBall() {
    Scene scene;
    scene.Build(Layout::kRing);
    QCOMPARE(scene.view.ChangedArea(), QRect(QPoint(0, 0), kClient));  // nothing shown yet
    QImage screen = PaintFast(scene, 1.0);
    QVERIFY(scene.view.ChangedArea().isEmpty());
    scene.model.Draw();  // the same state drawn again
    QVERIFY(scene.view.ChangedArea().isEmpty());

    // One ball moves; its strings follow it.
    Ball& ball = *scene.model.balls[4];
    const QRect before(ball.shape->left, ball.shape->top, ball.shape->width, ball.shape->height);
    ball.x += 30;
    ball.y += 7;
    ball.shape->left += 30;
    ball.shape->top += 7;
    const QRect after(ball.shape->left, ball.shape->top, ball.shape->width, ball.shape->height);
    scene.model.Draw();
    const QRect changed = scene.view.ChangedArea();
    QVERIFY(changed.contains(before));
    QVERIFY(changed.contains(after));
    const int half = scene.model.ball_d / 2;
    for (int other : {3, 5}) {
      const Ball& n = *scene.model.balls[other];
      QVERIFY(changed.contains(QPoint(TruncToInt(n.x) + half, TruncToInt(n.y) + half)));
    }
    QVERIFY(changed != QRect(QPoint(0, 0), kClient));

    // A paint that leaves part of the change out: what the window shows is no longer known, and
    // the next frame repaints everything.
    {
      QPainter painter(&screen);
      const QRect part(after.topLeft(), QSize(2, 2));
      painter.setClipRect(part);
      scene.view.PaintScene(painter, QRegion(part));
    }
    QCOMPARE(scene.view.ChangedArea(), QRect(QPoint(0, 0), kClient));
  }

  // On a shown window: the model's Draw leads to a paint of the changed part only, and to none at
  // all when nothing changed, which is what keeps a structure at rest from costing anything.
  void ADrawThatChangesNothingPaintsNothing() {
    Scene scene;
    scene.view.resize(kClient);
    scene.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    scene.Build(Layout::kRing);
    QCoreApplication::processEvents();
    QTest::qWait(20);

    PaintCounter counter(&scene.view);
    for (int i = 0; i < 5; ++i) {
      scene.model.Draw();
      QCoreApplication::processEvents();
    }
    QTest::qWait(20);
    QCOMPARE(counter.paints, 0);

    BallShape& shape = *scene.model.balls[2]->shape;
    shape.left += 9;
    scene.model.Draw();
    QTRY_VERIFY(counter.paints > 0);
    const QRect moved(shape.left, shape.top, shape.width, shape.height);
    QVERIFY(counter.area.contains(moved));
    QVERIFY(counter.area.boundingRect() != scene.view.rect());
  }
};

QTEST_MAIN(ScenePaintTest)
#include "ScenePaintTest.moc"
