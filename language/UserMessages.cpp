/*
 * Picks the text by the exception's dynamic type and fills in the path with the platform's own
 * separators.
 */
#include "language/UserMessages.h"

#include <QCoreApplication>
#include <QDir>

#include "model/file/ModelFile.h"
#include "model/file/TextFile.h"

namespace tamble {

QString FileErrorMessage(const std::exception& error) {
  if (const auto* other = dynamic_cast<const NotModelFileError*>(&error)) {
    return QCoreApplication::translate("tamble::UserMessages", "%1 はモデルファイルではありません")
        .arg(QDir::toNativeSeparators(QString::fromStdString(other->path())));
  }
  const auto* file_error = dynamic_cast<const FileError*>(&error);
  if (!file_error) return QString::fromUtf8(error.what());
  const QString path = QDir::toNativeSeparators(QString::fromStdString(file_error->path()));
  const QString reason = QString::fromStdString(file_error->reason());
  // Any action other than kRead gets the writing text.
  const QString text =
      file_error->action() == FileError::Action::kRead
          ? QCoreApplication::translate("tamble::UserMessages", "%1 を読み込めません\n%2")
          : QCoreApplication::translate("tamble::UserMessages", "%1 に書き込めません\n%2");
  // One call fills both markers in a single pass: a "%2" inside the path stays as it is, where
  // chained calls would put the reason there.
  return text.arg(path, reason);
}

}  // namespace tamble
