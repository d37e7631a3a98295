// Lines written straight into an image's pixels must be exactly the lines QPainter draws with an
// opaque one-pixel pen, pixel for pixel, whatever the direction, length, clip and translation.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <random>

#include "ui/scene/DirectLines.h"

namespace tamble {

// Checks DirectLines against QPainter as the oracle. Compare paints the same list of lines on two
// equal images, one wholly through the engine and one through DirectLines with the engine as
// fallback, and requires identical pixels. The data rows feed it seeded random lines under
// different clips and translations, and a fixed set covers directions and image edges. The last
// test checks only that Ready refuses painters whose state or pixel format is unsuitable.
class DirectLinesTest : public QObject {
  Q_OBJECT

 private:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  struct Setup {
    QRect clip;     // the painter's clip; null for none
    QPoint offset;  // the painter's translation
  };

  // Paints `lines` on two images, once through QPainter and once directly, and compares them.
  static void Compare(const std::vector<QLine>& lines, const Setup& setup) {
    QImage engine(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage direct(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    engine.fill(0xFF102030);
    direct.fill(0xFF102030);
    const QColor colours[] = {QColor(0, 255, 255), QColor(255, 0, 255), QColor(0, 0, 128)};
    int taken = 0;
    {
      QPainter p(&engine);
      p.translate(setup.offset);
      // A null rectangle must be skipped, since setting it would clip everything away. The clip
      // comes after the translation, so it is given in translated coordinates.
      if (!setup.clip.isNull()) p.setClipRect(setup.clip);
      for (size_t i = 0; i < lines.size(); ++i) {
        p.setPen(QPen(colours[i % 3]));
        p.drawLine(lines[i]);
      }
    }
    {
      QPainter p(&direct);
      p.translate(setup.offset);
      if (!setup.clip.isNull()) p.setClipRect(setup.clip);
      DirectLines d(p);
      QVERIFY(d.Ready());
      for (size_t i = 0; i < lines.size(); ++i) {
        // A declined line goes through the same painter at its own turn. Lines overlap in
        // different colours, so keeping the order decides which colour ends up on top.
        if (d.Takes(lines[i])) {
          d.Draw(lines[i], colours[i % 3].rgb());
          ++taken;
        } else {
          p.setPen(QPen(colours[i % 3]));
          p.drawLine(lines[i]);
        }
      }
    }
    // If every line were declined, both images would come from the engine and their equality would
    // prove nothing.
    QVERIFY(taken > 0);
    // Both painters have ended with their blocks, so the images are complete here. The pixel loop
    // only locates the first difference for the message.
    if (engine != direct) {
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          QVERIFY2(engine.pixel(x, y) == direct.pixel(x, y),
                   qPrintable(QStringLiteral("first difference at %1,%2").arg(x).arg(y)));
        }
      }
    }
  }

  static std::vector<QLine> RandomLines(unsigned seed, int max_length, int count) {
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
    std::uniform_int_distribution<int> d(-max_length, max_length);
    std::vector<QLine> lines;
    for (int i = 0; i < count; ++i) {
      const int x1 = x(g), y1 = y(g);
      // The length limit holds for each axis separately, and the ends are clamped into the image:
      // x1 = 310 with a step of +40 gives 350, which becomes 319.
      lines.emplace_back(x1, y1, std::clamp(x1 + d(g), 0, kWidth - 1),
                         std::clamp(y1 + d(g), 0, kHeight - 1));
    }
    return lines;
  }

 private slots:
  void MatchesThePaintEngine_data() {
    QTest::addColumn<int>("max_length");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("short, no clip") << 3 << QRect() << QPoint();
    QTest::newRow("medium, no clip") << 40 << QRect() << QPoint();
    QTest::newRow("across the image, no clip") << 400 << QRect() << QPoint();
    QTest::newRow("across the image, clipped to the image")
        << 400 << QRect(0, 0, kWidth, kHeight) << QPoint();
    QTest::newRow("clipped to a part") << 400 << QRect(50, 40, 120, 90) << QPoint();
    QTest::newRow("translated") << 400 << QRect() << QPoint(7, -5);
    // The clip x range -3 to 196 lands on device pixels -12 to 187, so the image's left edge cuts
    // it as well.
    QTest::newRow("translated and clipped") << 400 << QRect(-3, 10, 200, 100) << QPoint(-9, 12);
  }
  void MatchesThePaintEngine() {
    QFETCH(int, max_length);
    QFETCH(QRect, clip);
    QFETCH(QPoint, offset);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      Compare(RandomLines(seed, max_length, 300), {clip, offset});
      // A failed QVERIFY returns only from Compare, so the loop has to ask for the failure itself
      // to stop and name the seed.
      if (QTest::currentTestFailed()) {
        qWarning("seed %u", seed);
        return;
      }
    }
  }

  void MatchesThePaintEngineForEveryDirectionAndTheImageEdges() {
    std::vector<QLine> lines;
    const QPoint c(160, 120);
    // Every direction to every point of a square ring, and the lines along the edges.
    for (int i = -40; i <= 40; ++i) {
      // 81 values of i with four ends each give 324 lines, the ring's corners coming twice.
      for (const QPoint& end : {QPoint(i, -40), QPoint(i, 40), QPoint(-40, i), QPoint(40, i)}) {
        lines.emplace_back(c, c + end);
      }
    }
    lines.emplace_back(0, 0, kWidth - 1, 0);
    lines.emplace_back(0, 0, 0, kHeight - 1);
    lines.emplace_back(kWidth - 1, kHeight - 1, 0, 0);
    lines.emplace_back(kWidth - 1, 0, 0, kHeight - 1);
    lines.emplace_back(5, 5, 5, 5);  // a point
    // Ends outside the image go through the engine.
    lines.emplace_back(-10, 30, 100, 50);
    lines.emplace_back(300, 200, 400, 300);
    Compare(lines, {QRect(), QPoint()});
  }

  void DeclinesWhatItCannotDrawExactly() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    {
      // Each case has its own painter, so just one property at a time differs from the defaults.
      QPainter p(&image);
      p.scale(2, 2);
      QVERIFY(!DirectLines(p).Ready());
    }
    {
      QPainter p(&image);
      p.translate(0.5, 0);
      QVERIFY(!DirectLines(p).Ready());
    }
    {
      QPainter p(&image);
      p.setOpacity(0.5);
      QVERIFY(!DirectLines(p).Ready());
    }
    {
      QPainter p(&image);
      p.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(20, 20, 10, 10));
      QVERIFY(!DirectLines(p).Ready());
    }
    QImage rgb888(64, 64, QImage::Format_RGB888);
    {
      QPainter p(&rgb888);
      QVERIFY(!DirectLines(p).Ready());
    }
  }
};

}  // namespace tamble

QTEST_MAIN(tamble::DirectLinesTest)
#include "DirectLinesTest.moc"
