#include "settings/PictureFile.h"

#include <QCoreApplication>
#include <QImageReader>
#include <cstdint>
#include <new>

namespace tamble {

namespace {

bool Fail(QString* reason, const QString& text) {
  if (reason) *reason = text;
  return false;
}

// The picture's 24-bit pixels (width × 3 bytes a row, rows packed) must be countable in 32 bits,
// so that a picture can be handed on to anything that keeps its byte count in 32 bits.
bool FitsIn32Bits(const QSize& size) {
  const uint64_t bytes = uint64_t(size.width()) * 3u * uint64_t(size.height());
  return bytes <= UINT32_MAX;
}

// Whether a picture of this size may have met Qt's allocation limit (megabytes, 0 for none) when
// decoded to 32 bits a pixel: the likely reason when such a picture comes back null.
bool BeyondAllocationLimit(const QSize& size) {
  const int limit_mb = QImageReader::allocationLimit();
  if (limit_mb <= 0) return false;
  const uint64_t bytes = uint64_t(size.width()) * 4u * uint64_t(size.height());
  return bytes > uint64_t(limit_mb) * 1024u * 1024u;
}

// Why a picture could not be loaded, in the interface's language.
struct Texts {
  Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

QString TooLarge(const QSize& size) {
  return Texts::tr("画像が大きすぎます (%1 × %2)").arg(size.width()).arg(size.height());
}

}  // namespace

bool LoadPictureFile(const QString& path, QImage& picture, int mode, QString* reason) {
  // No reader knows a thumbnail or a preview, so `mode` always comes to the first frame.
  (void)mode;
  if (path.isEmpty()) return Fail(reason, Texts::tr("ファイル名がありません"));
  try {
    QImageReader reader(path);
    // The picture as its file stores it, top row first; an orientation tag is not applied.
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
      switch (reader.error()) {
        case QImageReader::FileNotFoundError:
          return Fail(reason, Texts::tr("ファイルが見つかりません"));
        case QImageReader::DeviceError: return Fail(reason, Texts::tr("ファイルを読み取れません"));
        default: return Fail(reason, Texts::tr("対応していない画像形式です"));
      }
    }
    const QSize announced = reader.size();
    if (announced.isValid() && !FitsIn32Bits(announced)) return Fail(reason, TooLarge(announced));
    QImage frame = reader.read();  // the first image; later GIF frames are never read
    if (frame.isNull()) {
      // Too large for the allocation limit and corrupt data both end here.
      if (announced.isValid() && BeyondAllocationLimit(announced)) {
        return Fail(reason, TooLarge(announced));
      }
      return Fail(reason, Texts::tr("画像を復号できません (%1)").arg(reader.errorString()));
    }
    if (!FitsIn32Bits(frame.size())) return Fail(reason, TooLarge(frame.size()));
    // Premultiplying first lays transparent parts on black, whatever colour the file left in them.
    if (frame.hasAlphaChannel()) frame.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage bgr = frame.convertToFormat(QImage::Format_BGR888);
    if (bgr.isNull()) return Fail(reason, Texts::tr("メモリが足りません"));
    bgr.setDevicePixelRatio(1.0);
    picture = std::move(bgr);
    return true;
  } catch (const std::bad_alloc&) {
    return Fail(reason, Texts::tr("メモリが足りません"));
  }
}

}  // namespace tamble
