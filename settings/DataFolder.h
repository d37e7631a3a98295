// Where the program keeps its files: the settings file and the start model "Default.DAT".
#pragma once

#include <QString>

namespace tamble {

// The settings file's name, wherever it lives and whatever the executable is called.
inline constexpr char kSettingsFileName[] = "Tamble.INI";

// Which rule put the files where they are, from the first that applies.
enum class DataFolderRule {
  Environment,        // $TAMBLE_HOME names the folder
  BuildTree,          // the executable sits in a build tree: beside it, as `make run` always had it
  PortableCopy,       // a settings file already lies beside the executable: a copy carried around
  UserConfiguration,  // everything else, an installed program above all: the user's own folder
};

struct DataFolderChoice {
  QString folder;  // absolute and clean, without a trailing separator
  DataFolderRule rule = DataFolderRule::UserConfiguration;
};

// The rules on given surroundings: `tamble_home` is $TAMBLE_HOME (empty when unset),
// `executable_folder` the running program's folder, `configuration_folder` the user's configuration
// folder for Tamble. Never the executable's folder unless it is a build tree or a portable copy,
// so that an installed program does not write into its installation, even when run as root.
DataFolderChoice ChooseDataFolder(const QString& tamble_home, const QString& executable_folder,
                                  const QString& configuration_folder);

// The folder for this run, created when it does not exist yet, unless `create` is false (for a
// caller that only reads).
QString DataFolder(bool create = true);

// The settings file, kSettingsFileName in DataFolder(create).
QString SettingsFilePath(bool create = true);

// The start model written on the first start: "Default.DAT" in DataFolder().
QString DefaultModelPath();

// The recovery copy of unsaved edits: "Recovery.DAT" in DataFolder(). One copy runs at a time, so
// one copy of its edits is enough.
QString RecoveryFilePath();

}  // namespace tamble
