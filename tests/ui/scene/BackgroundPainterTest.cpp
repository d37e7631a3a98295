// The background on rendered pixels: the colour, the picture tiled from (0, 0) or stretched over
// the whole client area, a fresh layout whenever picture, size or mode change, and the picture
// switched off when it cannot be laid out.
#include <QPainter>
#include <QtTest>

#include "settings/BackgroundState.h"
#include "ui/scene/BackgroundPainter.h"

using tamble::BackgroundPainter;
using tamble::BackgroundState;

namespace {

const QColor kWindowColour(12, 34, 56);

// The colour of picture pixel (x, y): different for every pixel of pictures up to 128 × 128.
QRgb Marker(int x, int y) { return qRgb(x * 2, y * 2, 255 - x - y); }

// A 24-bit picture as the loader delivers it, every pixel different.
QImage MarkerPicture(int w, int h) {
  QImage image(w, h, QImage::Format_BGR888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, Marker(x, y));
  }
  return image;
}

// A picture in four flat quarters: red, green above; blue, white below.
QImage Quarters(int w, int h) {
  QImage image(w, h, QImage::Format_BGR888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2;
      const bool lower = y >= h / 2;
      image.setPixel(x, y,
                     !lower ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                            : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255)));
    }
  }
  return image;
}

// Paints the background of a `client`-sized window into an image, as the scene view does.
QImage Render(BackgroundPainter& painter, BackgroundState& state, QSize client, qreal ratio = 1.0) {
  QImage target(client * ratio, QImage::Format_ARGB32_Premultiplied);
  target.setDevicePixelRatio(ratio);
  target.fill(Qt::magenta);  // anything left unpainted shows
  QPainter p(&target);
  painter.Paint(p, client, kWindowColour, state);
  p.end();
  return target;
}

BackgroundState WithPicture(QImage picture, bool stretch) {
  BackgroundState state;
  state.picture = std::move(picture);
  state.EnableBgImage = true;
  state.StretchBgImage = stretch;
  return state;
}

// Compares every pixel of `image` with `expected(x, y)`; reports the first difference.
template <typename Expected>
bool EveryPixel(const QImage& image, Expected expected, QString* where) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb want = expected(x, y);
      const QRgb got = image.pixel(x, y);
      if ((got & 0xFFFFFF) != (want & 0xFFFFFF)) {
        *where = QStringLiteral("pixel (%1, %2) is %3, expected %4")
                     .arg(x)
                     .arg(y)
                     .arg(QColor(got).name(), QColor(want).name());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

class BackgroundPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void TilesUnscaledFromOrigin_data();
  void TilesUnscaledFromOrigin();
  void TilesInLogicalPixelsOnAHighDensityDevice();
  void StretchesToAnotherAspectRatio();
  void OnlyTheColourWithoutAPictureToShow();
  void FollowsANewPictureSizeAndMode();
  void APictureThatCannotBeLaidOutIsSwitchedOff();
};

void BackgroundPainterTest::TilesUnscaledFromOrigin_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QSize>("client");
  // Nine copies at x = 0, 100, 200 and y = 0, 80, 160; those at x = 200 and y = 160 cut off.
  QTest::newRow("100 x 80 in 250 x 200") << QSize(100, 80) << QSize(250, 200);
  QTest::newRow("larger than the client: one copy, cut off") << QSize(120, 110) << QSize(90, 70);
  QTest::newRow("exact fit") << QSize(50, 40) << QSize(100, 80);
  QTest::newRow("one pixel") << QSize(1, 1) << QSize(33, 17);
}

void BackgroundPainterTest::TilesUnscaledFromOrigin() {
  QFETCH(QSize, picture);
  QFETCH(QSize, client);
  BackgroundPainter painter;
  BackgroundState state = WithPicture(MarkerPicture(picture.width(), picture.height()), false);
  const QImage out = Render(painter, state, client);
  QString where;
  QVERIFY2(EveryPixel(
               out, [&](int x, int y) { return Marker(x % picture.width(), y % picture.height()); },
               &where),
           qPrintable(where));
  QVERIFY(state.EnableBgImage);
}

void BackgroundPainterTest::TilesInLogicalPixelsOnAHighDensityDevice() {
  // One picture pixel per logical pixel, so a copy spans 2 × 2 device pixels per picture pixel,
  // and the copies still start at 0, 100, 200 and 0, 80, 160.
  BackgroundPainter painter;
  BackgroundState state = WithPicture(MarkerPicture(100, 80), false);
  const QImage out = Render(painter, state, QSize(250, 200), 2.0);
  QCOMPARE(out.size(), QSize(500, 400));
  for (int ty : {0, 80, 160}) {
    for (int tx : {0, 100, 200}) {
      for (const QPoint& p : {QPoint(0, 0), QPoint(7, 3), QPoint(49, 39)}) {
        const int x = tx + p.x();
        const int y = ty + p.y();
        QCOMPARE(out.pixel(2 * x, 2 * y) & 0xFFFFFF, Marker(p.x(), p.y()) & 0xFFFFFF);
        QCOMPARE(out.pixel(2 * x + 1, 2 * y + 1) & 0xFFFFFF, Marker(p.x(), p.y()) & 0xFFFFFF);
      }
    }
  }
  QCOMPARE(out.pixel(499, 399) & 0xFFFFFF, Marker(49, 39) & 0xFFFFFF);
}

void BackgroundPainterTest::StretchesToAnotherAspectRatio() {
  // A 100 × 80 picture stretched into 250 × 100: each quarter fills a quarter of the window,
  // distorted, and no pixel of the window is left to the colour.
  BackgroundPainter painter;
  BackgroundState state = WithPicture(Quarters(100, 80), true);
  const QImage out = Render(painter, state, QSize(250, 100));
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
             white = qRgb(255, 255, 255);
  // Away from the seams at x = 125 and y = 50, where smoothing blends the quarters.
  QString where;
  QVERIFY2(EveryPixel(
               out.copy(0, 0, 121, 46), [&](int, int) { return red; }, &where),
           qPrintable(where));
  QVERIFY2(EveryPixel(
               out.copy(129, 0, 121, 46), [&](int, int) { return green; }, &where),
           qPrintable(where));
  QVERIFY2(EveryPixel(
               out.copy(0, 54, 121, 46), [&](int, int) { return blue; }, &where),
           qPrintable(where));
  QVERIFY2(EveryPixel(
               out.copy(129, 54, 121, 46), [&](int, int) { return white; }, &where),
           qPrintable(where));
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      QVERIFY(out.pixel(x, y) != kWindowColour.rgb());
      QVERIFY(out.pixel(x, y) != QColor(Qt::magenta).rgb());
    }
  }
}

void BackgroundPainterTest::OnlyTheColourWithoutAPictureToShow() {
  struct Case {
    const char* name;
    bool enable;
    bool has_picture;
  };
  for (const Case& c : {Case{"picture off", false, true}, Case{"no picture loaded", true, false},
                        Case{"off and none", false, false}}) {
    for (bool stretch : {false, true}) {
      BackgroundPainter painter;
      BackgroundState state =
          WithPicture(c.has_picture ? MarkerPicture(10, 10) : QImage(), stretch);
      state.EnableBgImage = c.enable;
      const QImage out = Render(painter, state, QSize(40, 30));
      QString where;
      QVERIFY2(EveryPixel(
                   out, [](int, int) { return kWindowColour.rgb(); }, &where),
               qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), where)));
      // Nothing went wrong: the setting is the user's and stays.
      QCOMPARE(state.EnableBgImage, c.enable);
    }
  }
}

void BackgroundPainterTest::FollowsANewPictureSizeAndMode() {
  // One painter across changes, as in the running window: what it keeps between paints must never
  // show a stale picture.
  BackgroundPainter painter;
  BackgroundState state = WithPicture(MarkerPicture(30, 20), false);
  QString where;
  QImage out = Render(painter, state, QSize(70, 50));
  QVERIFY2(EveryPixel(
               out, [](int x, int y) { return Marker(x % 30, y % 20); }, &where),
           qPrintable(where));

  // The same paint again, then a new picture of the same size.
  out = Render(painter, state, QSize(70, 50));
  QVERIFY2(EveryPixel(
               out, [](int x, int y) { return Marker(x % 30, y % 20); }, &where),
           qPrintable(where));
  state.picture = MarkerPicture(30, 20).mirrored(true, false);
  out = Render(painter, state, QSize(70, 50));
  QVERIFY2(EveryPixel(
               out, [](int x, int y) { return Marker(29 - x % 30, y % 20); }, &where),
           qPrintable(where));

  // A picture changed in place.
  state.picture.setPixel(0, 0, qRgb(1, 2, 3));
  out = Render(painter, state, QSize(70, 50));
  QCOMPARE(out.pixel(30, 20) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);

  // A larger window.
  out = Render(painter, state, QSize(95, 65));
  QCOMPARE(out.pixel(90, 60), state.picture.pixel(0, 0));
  QCOMPARE(out.pixel(94, 64), state.picture.pixel(4, 4));

  // Tiled to stretched and back.
  state.picture = Quarters(30, 20);
  state.StretchBgImage = true;
  out = Render(painter, state, QSize(95, 65));
  QCOMPARE(out.pixel(90, 60) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
  state.StretchBgImage = false;
  out = Render(painter, state, QSize(95, 65));
  QCOMPARE(out.pixel(90, 60) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);

  // Off, then on again.
  state.EnableBgImage = false;
  out = Render(painter, state, QSize(95, 65));
  QCOMPARE(out.pixel(90, 60), kWindowColour.rgb());
  state.EnableBgImage = true;
  out = Render(painter, state, QSize(95, 65));
  QCOMPARE(out.pixel(90, 60) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
}

void BackgroundPainterTest::APictureThatCannotBeLaidOutIsSwitchedOff() {
  // A client area wider than any image can be (its row would overflow): the picture cannot be laid
  // out for it. Only the colour shows, and the picture stays off until switched on again.
  for (bool stretch : {false, true}) {
    BackgroundPainter painter;
    BackgroundState state = WithPicture(MarkerPicture(10, 10), stretch);
    QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::magenta);
    QPainter p(&target);
    painter.Paint(p, QSize(600000000, 30), kWindowColour, state);
    p.end();
    QVERIFY(!state.EnableBgImage);
    QString where;
    QVERIFY2(EveryPixel(
                 target, [](int, int) { return kWindowColour.rgb(); }, &where),
             qPrintable(where));

    // The window back at a sane size: still off, colour only.
    QImage out = Render(painter, state, QSize(40, 30));
    QCOMPARE(out.pixel(5, 5), kWindowColour.rgb());
    state.EnableBgImage = true;
    out = Render(painter, state, QSize(40, 30));
    QVERIFY(out.pixel(5, 5) != kWindowColour.rgb());
  }
}

QTEST_GUILESS_MAIN(BackgroundPainterTest)
#include "BackgroundPainterTest.moc"
