// LoadPictureFile: every format comes back as a 24-bit BGR picture of its own size, top row first,
// with the right pixels; every failure leaves the caller's picture as it was.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "settings/PictureFile.h"

using tamble::LoadPictureFile;

namespace {

// The colour of pixel (x, y) in the pictures the tests write: different for every pixel.
QRgb Marker(int x, int y) { return qRgb(20 + x * 30, 10 + y * 40, 200 - x * 10 - y * 5); }

QImage MarkerImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, Marker(x, y));
  }
  return image;
}

void PutLE32(QByteArray& b, quint32 v) {
  char bytes[4];
  qToLittleEndian(v, bytes);
  b.append(bytes, 4);
}
void PutLE16(QByteArray& b, quint16 v) {
  char bytes[2];
  qToLittleEndian(v, bytes);
  b.append(bytes, 2);
}

// A bitmap file header and info header for `w` × `h` pixels of `bpp` bits, uncompressed. A
// negative `h` stores the rows top first, a positive one (the usual case) bottom first.
QByteArray BmpHeader(qint32 w, qint32 h, int bpp, quint32 pixel_bytes) {
  QByteArray b("BM");
  PutLE32(b, 54 + pixel_bytes);
  PutLE32(b, 0);
  PutLE32(b, 54);
  PutLE32(b, 40);
  PutLE32(b, quint32(w));
  PutLE32(b, quint32(h));
  PutLE16(b, 1);
  PutLE16(b, quint16(bpp));
  PutLE32(b, 0);  // BI_RGB
  PutLE32(b, pixel_bytes);
  PutLE32(b, 2835);
  PutLE32(b, 2835);
  PutLE32(b, 0);
  PutLE32(b, 0);
  return b;
}

// A 32-bit bitmap of MarkerImage(w, h): blue, green, red and an unused zero byte per pixel.
QByteArray Bmp32(int w, int h, bool top_down) {
  QByteArray pixels;
  for (int row = 0; row < h; ++row) {
    const int y = top_down ? row : h - 1 - row;
    for (int x = 0; x < w; ++x) {
      const QRgb c = Marker(x, y);
      pixels.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
  }
  return BmpHeader(w, top_down ? -h : h, 32, quint32(pixels.size())) + pixels;
}

// A GIF that announces a `w` × `h` picture and holds a single pixel's worth of data.
QByteArray GifHeader(quint16 w, quint16 h) {
  QByteArray b("GIF89a");
  PutLE16(b, w);
  PutLE16(b, h);
  b.append("\0\0\0,", 4);
  PutLE16(b, 0);
  PutLE16(b, 0);
  PutLE16(b, w);
  PutLE16(b, h);
  b.append("\0\x02\x02\x44\x01\0;", 8);
  return b;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The BGR bytes of pixel (x, y) of a Format_BGR888 image, as a colour.
QRgb PixelOf(const QImage& image, int x, int y) {
  const uchar* p = image.constScanLine(y) + x * 3;
  return qRgb(p[2], p[1], p[0]);
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
         qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// What a test expects at one pixel of a loaded picture.
struct Probe {
  int x, y;
  QRgb colour;
};

}  // namespace

Q_DECLARE_METATYPE(QList<Probe>)

class PictureFileTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void Loads24bitTopRowFirst_data();
  void Loads24bitTopRowFirst();
  void FailureKeepsPreviousPicture_data();
  void FailureKeepsPreviousPicture();
  void TransparentPartsComeOutBlack();

 private:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

void PictureFileTest::Loads24bitTopRowFirst_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("tolerance");
  QTest::addColumn<QList<Probe>>("probes");

  QList<Probe> every_marker;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) every_marker.append({x, y, Marker(x, y)});
  }

  // PNG, exact: every pixel different, so a flipped or shifted row shows.
  const QString png = Path("markers.png");
  QVERIFY(MarkerImage(7, 5).save(png, "PNG"));
  QTest::newRow("png") << png << 1 << QSize(7, 5) << 0 << every_marker;
  QTest::newRow("png, thumbnail mode gives the first frame too")
      << png << 2 << QSize(7, 5) << 0 << every_marker;

  // 32-bit bitmaps, stored bottom row first (usual) and top row first.
  const QString bmp_up = Path("bottom-up.bmp");
  QVERIFY(WriteFile(bmp_up, Bmp32(7, 5, false)));
  QTest::newRow("32-bit bmp, bottom-up") << bmp_up << 1 << QSize(7, 5) << 0 << every_marker;
  const QString bmp_down = Path("top-down.bmp");
  QVERIFY(WriteFile(bmp_down, Bmp32(7, 5, true)));
  QTest::newRow("32-bit bmp, top-down") << bmp_down << 1 << QSize(7, 5) << 0 << every_marker;

  // JPEG: lossy, so flat 8 × 8 blocks are probed at their centres: red above, blue below.
  QImage halves(32, 16, QImage::Format_RGB32);
  halves.fill(qRgb(230, 20, 20));
  for (int y = 8; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) halves.setPixel(x, y, qRgb(20, 20, 230));
  }
  const QString jpg = Path("halves.JPG");
  QImageWriter jpeg_writer(jpg, "jpeg");
  jpeg_writer.setQuality(100);
  QVERIFY2(jpeg_writer.write(halves), qPrintable(jpeg_writer.errorString()));
  QTest::newRow("jpeg") << jpg << 1 << QSize(32, 16) << 16
                        << QList<Probe>{{4, 3, qRgb(230, 20, 20)},
                                        {27, 4, qRgb(230, 20, 20)},
                                        {4, 12, qRgb(20, 20, 230)},
                                        {27, 12, qRgb(20, 20, 230)}};

  // Two frames: a red 6 × 4 picture with a blue top-left pixel and a lime bottom row, then a
  // yellow one. Made once with ImageMagick:
  //   convert -size 6x4 xc:red -fill blue -draw "point 0,0" -fill lime -draw "rectangle 0,3 5,3"
  //           "(" -size 6x4 xc:yellow ")" -delay 10 -loop 0 +dither -colors 8 two-frames.gif
  QTest::newRow("gif, first of two frames")
      << QStringLiteral(TAMBLE_TEST_DATA_DIR "/two-frames.gif") << 1 << QSize(6, 4) << 0
      << QList<Probe>{{0, 0, qRgb(0, 0, 255)},
                      {1, 0, qRgb(255, 0, 0)},
                      {5, 2, qRgb(255, 0, 0)},
                      {0, 3, qRgb(0, 255, 0)},
                      {5, 3, qRgb(0, 255, 0)}};
}

void PictureFileTest::Loads24bitTopRowFirst() {
  QFETCH(QString, path);
  QFETCH(int, mode);
  QFETCH(QSize, size);
  QFETCH(int, tolerance);
  QFETCH(QList<Probe>, probes);

  QImage bitmap(3, 3, QImage::Format_BGR888);
  bitmap.fill(Qt::magenta);
  QString reason;
  QVERIFY2(LoadPictureFile(path, bitmap, mode, &reason), qPrintable(reason));
  QCOMPARE(bitmap.format(), QImage::Format_BGR888);
  QCOMPARE(bitmap.depth(), 24);
  QCOMPARE(bitmap.size(), size);
  for (const Probe& p : probes) {
    const QRgb got = PixelOf(bitmap, p.x, p.y);
    QVERIFY2(Near(got, p.colour, tolerance),
             qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                            .arg(p.x)
                            .arg(p.y)
                            .arg(QColor(got).name(), QColor(p.colour).name())));
  }
}

void PictureFileTest::FailureKeepsPreviousPicture_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("reason_contains");

  const QString text = Path(".JPG");
  QVERIFY(WriteFile(text, "This is a plain text file, not a picture.\n"));
  QTest::newRow("text file named .JPG") << text << QString();
  QTest::newRow("empty name") << QString() << QString();
  QTest::newRow("no such file") << Path("missing.png") << QString();

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QVERIFY(MarkerImage(40, 40).save(&buffer, "PNG"));
  const QString truncated = Path("truncated.png");
  QVERIFY(WriteFile(truncated, png.left(png.size() / 2)));
  QTest::newRow("truncated png") << truncated << QString();

  // Headers that announce huge pictures, with almost nothing behind them; the reason names the
  // size, so the user knows what is wrong with the file.
  const QString beyond_limit = Path("beyond-limit.gif");
  QVERIFY(WriteFile(beyond_limit, GifHeader(20000, 20000)));
  QTest::newRow("beyond the allocation limit") << beyond_limit << QStringLiteral("20000 × 20000");
  const QString beyond_32bit = Path("beyond-32bit.gif");
  QVERIFY(WriteFile(beyond_32bit, GifHeader(65535, 65535)));
  QTest::newRow("byte count beyond 32 bits") << beyond_32bit << QStringLiteral("65535 × 65535");
}

void PictureFileTest::FailureKeepsPreviousPicture() {
  QFETCH(QString, path);
  QFETCH(QString, reason_contains);

  QImage bitmap = MarkerImage(9, 6).convertToFormat(QImage::Format_BGR888);
  const QImage before = bitmap;
  const qint64 key = bitmap.cacheKey();
  QString reason;
  QVERIFY(!LoadPictureFile(path, bitmap, 1, &reason));
  QCOMPARE(bitmap.cacheKey(), key);
  QCOMPARE(bitmap, before);
  QVERIFY(!reason.isEmpty());
  if (!reason_contains.isEmpty()) QVERIFY2(reason.contains(reason_contains), qPrintable(reason));
}

void PictureFileTest::TransparentPartsComeOutBlack() {
  // 24 bits hold no transparency: transparent pixels show black whatever colour the file keeps in
  // them, half-transparent ones are laid on black.
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 255, 255, 0));
  image.setPixel(1, 0, qRgba(200, 100, 50, 255));
  const QString path = Path("alpha.png");
  QVERIFY(image.save(path, "PNG"));
  QImage bitmap;
  QVERIFY(LoadPictureFile(path, bitmap, 1));
  QCOMPARE(bitmap.format(), QImage::Format_BGR888);
  QCOMPARE(PixelOf(bitmap, 0, 0), qRgb(0, 0, 0));
  QCOMPARE(PixelOf(bitmap, 1, 0), qRgb(200, 100, 50));
}

QTEST_GUILESS_MAIN(PictureFileTest)
#include "PictureFileTest.moc"
