/*
 * Turns an export failure into one translated message, chosen by the error's kind.
 */
#include "app/ExportMessages.h"

#include <QCoreApplication>
#include <QDir>

#include "export/ExportFormat.h"

namespace tamble {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Export", text); }

}  // namespace

QString ExportErrorText(const ExportError& error) {
  const QString path = QDir::toNativeSeparators(QString::fromStdString(error.path()));
  // The reason is decoded in the locale's encoding, the path above as UTF-8.
  const QString reason = QString::fromLocal8Bit(error.reason().c_str());
  switch (error.kind()) {
    case ExportError::Kind::kFile:
      // Both values go in by one arg call, so a "%2" inside the path is not replaced.
      return Tr("%1 に書き込めません: %2").arg(path, reason);
    case ExportError::Kind::kNoSoundFont:
      return Tr("%1 を書き出せません: 音を作る General MIDI の SoundFont が見つかりません "
                "(TAMBLE_SOUNDFONT で指定できます)")
          .arg(path);
    case ExportError::Kind::kBadSoundFont:
      // For this kind the reason holds the SoundFont's path.
      return Tr("%1 を書き出せません: SoundFont %2 を読み込めません")
          .arg(path, QDir::toNativeSeparators(reason));
    case ExportError::Kind::kEncoder:
      return Tr("%1 を書き出せません: %2").arg(path, reason);
  }
  return path;
}

}  // namespace tamble
