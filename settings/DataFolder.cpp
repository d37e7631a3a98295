#include "settings/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "TambleInstallDirs.h"

namespace tamble {

namespace {

QString Clean(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

}  // namespace

DataFolderChoice ChooseDataFolder(const QString& tamble_home, const QString& executable_folder,
                                  const QString& configuration_folder) {
  if (!tamble_home.isEmpty()) return {Clean(tamble_home), DataFolderRule::Environment};
  if (!executable_folder.isEmpty()) {
    const QDir beside(executable_folder);
    // The build writes its marker beside the executable; an install never copies it.
    if (QFileInfo::exists(beside.filePath(QStringLiteral(TAMBLE_BUILD_TREE_MARKER)))) {
      return {Clean(executable_folder), DataFolderRule::BuildTree};
    }
    // Whoever put a settings file beside the program asked for it to be kept there. Writability
    // is no sign: root may write anywhere, and a folder a user may write into can still be shared.
    if (QFileInfo::exists(beside.filePath(QLatin1String(kSettingsFileName)))) {
      return {Clean(executable_folder), DataFolderRule::PortableCopy};
    }
  }
  return {Clean(configuration_folder), DataFolderRule::UserConfiguration};
}

QString DataFolder(bool create) {
  const QString folder =
      ChooseDataFolder(qEnvironmentVariable("TAMBLE_HOME"), QCoreApplication::applicationDirPath(),
                       QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
          .folder;
  if (create) QDir().mkpath(folder);
  return folder;
}

QString SettingsFilePath(bool create) {
  return DataFolder(create) + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

QString DefaultModelPath() { return DataFolder() + QStringLiteral("/Default.DAT"); }

QString RecoveryFilePath() { return DataFolder() + QStringLiteral("/Recovery.DAT"); }

}  // namespace tamble
