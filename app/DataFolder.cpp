/*
 * Settles on one folder and builds the settings and model paths on it, working it out afresh on
 * each call.
 */
#include "app/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tamble {

QString DataFolder(bool create) {
  QString folder = qEnvironmentVariable("TAMBLE_HOME");
  if (folder.isEmpty()) {
    const QString exe_dir = QCoreApplication::applicationDirPath();
    const QFileInfo info(exe_dir);
    // An installed program's folder is not the user's to write into; the configuration folder is.
    folder = info.isDir() && info.isWritable()
                 ? exe_dir
                 : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  }
  // A relative TAMBLE_HOME is resolved against the current directory here; cleanPath also drops a
  // trailing slash, since the callers append their own.
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  if (create) QDir().mkpath(folder);
  return folder;
}

QString SettingsFilePath(bool create) {
  // Only the last suffix goes: "a.b.exe" gives "a.b.INI".
  const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return DataFolder(create) + QLatin1Char('/') + base + QStringLiteral(".INI");
}

// Asking for this path also creates the folder.
QString DefaultModelPath() { return DataFolder() + QStringLiteral("/Default.DAT"); }

}  // namespace tamble
