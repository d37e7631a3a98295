/*
 * Picks a translated sentence by the error's kind and fills in the file's path and, where the
 * sentence has a place for it, the reason.
 */
#include "language/ExportMessages.h"

#include <QCoreApplication>
#include <QDir>

#include "export/ExportFormat.h"

namespace tamble {

namespace {

// The texts, in the interface's language.
struct Texts {
  Q_DECLARE_TR_FUNCTIONS(Export)
};

}  // namespace

QString ExportErrorText(const ExportError& error) {
  const QString path = QDir::toNativeSeparators(QString::fromStdString(error.path()));
  const QString reason = QString::fromLocal8Bit(error.reason().c_str());
  switch (error.kind()) {
    case ExportError::Kind::kFile: return Texts::tr("%1 に書き込めません: %2").arg(path, reason);
    case ExportError::Kind::kNoSoundFont:
      return Texts::tr(
                 "%1 を書き出せません: 音を作る General MIDI の SoundFont が見つかりません "
                 "(TAMBLE_SOUNDFONT で指定できます)")
          .arg(path);
    case ExportError::Kind::kBadSoundFont:
      // Here the reason is the SoundFont's path, hence the native separators. Both values go into
      // one arg call, so a "%2" inside the first path is not replaced.
      return Texts::tr("%1 を書き出せません: SoundFont %2 を読み込めません")
          .arg(path, QDir::toNativeSeparators(reason));
    case ExportError::Kind::kEncoder: return Texts::tr("%1 を書き出せません: %2").arg(path, reason);
  }
  // Reached only by a kind without a case above.
  return path;
}

}  // namespace tamble
