/*
 * Moves settings between the settings file and the program's live objects, driven by the rows of
 * SettingsTable(). A reading method fills a SettingsPlaces with the objects at hand and names a
 * ReadStep; each row of that step goes through Value(), which yields a checked value, and then
 * into its place. The closing write runs the other way, from the places back to the file. Reals
 * that cannot be read gather in unreadable_, so FailureMessage() is complete only after the reads.
 */
#include "settings/ProgramSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/IniFile.h"
#include "settings/PictureFile.h"
#include "settings/SettingsValues.h"
#include "sound/MidiPort.h"

namespace tamble {

SettingValue CreationSettings::Value(const SettingRow& row) {
  switch (row.kind) {
    case SettingKind::kInteger:
    case SettingKind::kColour:
    case SettingKind::kPlacement: {
      const int value = ini_.ReadInteger(row.section, row.key, std::get<int>(row.Default()));
      // A number out of range moves to the nearest limit rather than back to the default: with
      // limits 0 and 127, 200 becomes 127.
      return std::clamp(value, row.lowest, row.highest);
    }
    case SettingKind::kBool:
      return ini_.ReadBool(row.section, row.key, std::get<bool>(row.Default()));
    case SettingKind::kReal: {
      double value = Real(row);
      // INT_MIN together with INT_MAX marks a row without limits; one real limit is enough to
      // clamp.
      if (row.lowest != INT_MIN || row.highest != INT_MAX) {
        value =
            std::clamp(value, static_cast<double>(row.lowest), static_cast<double>(row.highest));
      }
      // Rounding cannot leave the range, because the limits are whole numbers. With two decimals
      // 1.237 becomes 124 / 100 = 1.24; a negative count leaves the value unrounded.
      if (row.decimals >= 0) {
        const double scale = std::pow(10.0, row.decimals);
        value = std::round(value * scale) / scale;
      }
      return value;
    }
    case SettingKind::kText: return ini_.ReadString(row.section, row.key, row.default_text);
    case SettingKind::kChoice: {
      const QString text = ini_.ReadString(row.section, row.key, row.default_text).trimmed();
      for (const QString& choice : row.choices) {
        // Returns the table's spelling, not the file's, so later comparisons need not care about
        // letter case.
        if (choice.compare(text, Qt::CaseInsensitive) == 0) return choice;
      }
      return row.default_text;
    }
  }
  return row.Default();
}

double CreationSettings::Real(const SettingRow& row) {
  const double default_value = std::get<double>(row.Default());
  const QString text = ini_.ReadString(row.section, row.key, row.default_text);
  const SettingsReal real = ReadSettingsReal(text);
  switch (real.kind) {
    case SettingsReal::kNumber: return real.value;
    case SettingsReal::kNotFinite:
      // A number, but none the simulation can use: the key's default, quietly.
      return default_value;
    case SettingsReal::kUnreadable:
      // An emptied value is read as a missing one; any other text is a reading error.
      // Only this key takes its default: the keys after it are the user's as much as before, and
      // the closing writes back whatever is held.
      if (text.trimmed().isEmpty()) return default_value;
      unreadable_.push_back({row.section, row.key, text});
      return default_value;
  }
  return default_value;
}

QString CreationSettings::FailureMessage() const {
  QString message;
  for (const Unreadable& value : unreadable_) {
    if (!message.isEmpty()) message += QLatin1Char('\n');
    // All four texts go into one arg() call, so a "%1" inside the user's value is shown as it
    // stands and not replaced.
    message += QCoreApplication::translate(
                   "CreationSettings",
                   "設定ファイル %1 の [%2] %3 の値 \"%4\" は数値として読めません。"
                   "%3 には既定値を使います。")
                   .arg(ini_.FileName(), value.section, value.key, value.text);
  }
  return message;
}

void CreationSettings::Read(ReadStep step, SettingsPlaces& places) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.read != step || !row.place) continue;
    row.place.set(places, row.place.index, Value(row));
  }
}

void CreationSettings::VersionRule(int version) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.read != ReadStep::kVersion) continue;
    // The number in the file is only ever raised: with version 5, a 3 is overwritten and a 7
    // stays.
    if (std::get<int>(Value(row)) < version) ini_.WriteInteger(row.section, row.key, version);
  }
}

void CreationSettings::ReadPort(MidiPort& port) {
  SettingsPlaces places;
  places.port = &port;
  Read(ReadStep::kDevice, places);
  // The device rows must be in place before the port opens, and the program rows follow once
  // Open() has run.
  port.Open();
  Read(ReadStep::kPrograms, places);
}

void CreationSettings::ReadModel(Structure& model, MidiPort& port) {
  SettingsPlaces places;
  places.port = &port;
  places.model = &model;
  Read(ReadStep::kModel, places);
}

void CreationSettings::ReadBackground(BackgroundState& background, bool load_picture) {
  SettingsPlaces places;
  places.background = &background;
  Read(ReadStep::kPictureFlags, places);
  Read(ReadStep::kPicture, places);
  // A path that names no existing regular file, a folder included, is forgotten, even when
  // load_picture is false.
  if (!background.BgImage.isEmpty() && QFileInfo(background.BgImage).isFile()) {
    // A picture that cannot be decoded leaves no picture; the path stays, as the user chose it.
    if (load_picture) LoadPictureFile(background.BgImage, background.picture, kPicturePreview);
  } else {
    background.BgImage.clear();
  }
  Read(ReadStep::kFrame, places);
}

void CreationSettings::ReadClock(ClockSettings& clock) {
  SettingsPlaces places;
  places.clock = &clock;
  Read(ReadStep::kClock, places);
}

void ReadShowingSettings(IniFile& ini, StartupSettings& startup) {
  CreationSettings settings(ini);
  SettingsPlaces places;
  places.startup = &startup;
  settings.Read(ReadStep::kShowing, places);
}

QString ReadLanguageSetting(IniFile& ini) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.read == ReadStep::kLanguage) {
      // Bypasses Value(), so a missing key gives an empty text instead of the row's default, and
      // an unlisted language comes back as written.
      return ini.ReadString(row.section, row.key, QString()).trimmed();
    }
  }
  return QString();
}

// Each row is a write of its own; a caller that wants a single replacement of the file puts
// BeginWrites and CommitWrites around this call.
void WriteClosingSettings(IniFile& ini, const SettingsPlaces& places) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.write == WriteStep::kVersionRule || !row.place) continue;
    const SettingValue value = row.place.get(places, row.place.index);
    // An empty text is not written, so a key already in the file keeps its old value.
    if (row.write == WriteStep::kChosen) {
      const QString* chosen = std::get_if<QString>(&value);
      if (!chosen || chosen->isEmpty()) continue;
    }
    // A default is left out only while the file lacks the key. If the file holds 7 and the value
    // is back at its default 5, 5 must be written, or 7 would return at the next read.
    if (row.write == WriteStep::kChanged && value == row.Default() &&
        !ini.HasKey(row.section, row.key)) {
      continue;
    }
    switch (row.kind) {
      case SettingKind::kInteger:
      case SettingKind::kColour:
      case SettingKind::kPlacement:
        ini.WriteInteger(row.section, row.key, std::get<int>(value));
        break;
      case SettingKind::kBool: ini.WriteBool(row.section, row.key, std::get<bool>(value)); break;
      case SettingKind::kReal:
        ini.WriteString(row.section, row.key,
                        row.decimals >= 0
                            ? QString::asprintf("%.*f", row.decimals, std::get<double>(value))
                            : FormatSettingsReal(std::get<double>(value)));
        break;
      case SettingKind::kText:
      case SettingKind::kChoice:
        ini.WriteString(row.section, row.key, std::get<QString>(value));
        break;
    }
  }
}

}  // namespace tamble
