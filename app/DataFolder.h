// Where the program keeps its files: the settings file and the start model "Default.DAT".
#pragma once

#include <QString>

namespace tamble {

// The folder, without a trailing separator: $TAMBLE_HOME when it is set; otherwise the executable's
// folder when the program may write there; otherwise the user's configuration folder for Tamble.
// The folder is created when it does not exist yet, unless `create` is false (for a caller that
// only reads).
QString DataFolder(bool create = true);

// The settings file: the executable's base name with ".INI", in DataFolder(create).
QString SettingsFilePath(bool create = true);

// The start model written on the first start: "Default.DAT" in DataFolder().
QString DefaultModelPath();

}  // namespace tamble
