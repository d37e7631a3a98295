// The settings table as the settings tests use it: every key with its kind and default, the keys
// read at the main window's creation in their order, the bad values that every key is tested with,
// what the program is expected to hold for each and what it does hold.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <optional>
#include <variant>
#include <vector>

#include "settings/SettingsTable.h"

namespace tamble::testing {

// Every key of the settings file, in the order of a new file.
inline const std::vector<SettingRow>& AllSettingsKeys() { return SettingsTable(); }

// The keys read when the main window is created, in the order of reading (the picture's path after
// its two flags); the placements, "ShowParamDlg" and "LastFile" are read at its first showing.
inline QList<SettingRow> CreationKeys() {
  QList<SettingRow> keys;
  for (ReadStep step :
       {ReadStep::kVersion, ReadStep::kDevice, ReadStep::kPrograms, ReadStep::kModel,
        ReadStep::kPictureFlags, ReadStep::kPicture, ReadStep::kFrame, ReadStep::kClock}) {
    for (const SettingRow& k : AllSettingsKeys()) {
      if (k.read == step) keys.append(k);
    }
  }
  return keys;
}

// The bad values, by name.
struct BadValue {
  const char* name;
  QString text;
};

inline QList<BadValue> BadSettingsValues() {
  return {
      {"NaN", "nan"},
      {"infinity", "inf"},
      {"1e308", "1e308"},
      {"-5", "-5"},
      {"0x7fffffff", "0x7fffffff"},
      {"garbage", "#?x!"},
      {"empty", ""},
      {"3000 characters", QString(3000, QLatin1Char('9'))},
  };
}

// A settings file that gives each key the value `value_of` gives it (an optional text); nothing
// leaves the key out.
template <typename ValueOf>
QString SettingsFileWith(ValueOf value_of) {
  QString text;
  QString section;
  for (const SettingRow& k : AllSettingsKeys()) {
    const std::optional<QString> value = value_of(k);
    if (!value) continue;
    if (k.section != section) {
      section = k.section;
      text += "[" + section + "]\n";
    }
    text += k.key + "=" + *value + "\n";
  }
  return text;
}

// What the program holds for a key that the file gives `value`: the key's default, the value as
// read, a value brought within the key's range, or "unreadable" where the value is a reading error
// (reals only). Not for placements, which the window system has the last word on.
inline QString ExpectedSetting(const SettingRow& k, const BadValue& v) {
  const QString name = v.name;
  switch (k.kind) {
    case SettingKind::kInteger:
    case SettingKind::kColour:
      if (name == "-5") return QString::number(std::clamp(-5, k.lowest, k.highest));
      if (name == "0x7fffffff") return QString::number(std::clamp(INT_MAX, k.lowest, k.highest));
      return k.default_text;
    case SettingKind::kBool: return name == "-5" || name == "0x7fffffff" ? "1" : k.default_text;
    case SettingKind::kReal: {
      // A real with a range (the tempo) is brought within it.
      const bool ranged = k.lowest != INT_MIN || k.highest != INT_MAX;
      if (name == "1e308") return ranged ? QString::number(double(k.highest)) : "1e+308";
      if (name == "-5")
        return QString::number(std::clamp(-5.0, double(k.lowest), double(k.highest)));
      if (name == "0x7fffffff" || name == "garbage") return "unreadable";
      return k.default_text;
    }
    case SettingKind::kText: return v.text.left(2047);
    case SettingKind::kChoice: return k.default_text;  // no bad value is one of the choices
    case SettingKind::kPlacement: break;
  }
  return QString();
}

// What the program holds for a key in `places`, in the form ExpectedSetting gives; "?" for a key
// none of them holds.
inline QString HeldSetting(const SettingRow& k, const SettingsPlaces& places) {
  if (!k.place) return "?";
  const SettingValue value = k.place.get(places, k.place.index);
  if (const int* i = std::get_if<int>(&value)) return QString::number(*i);
  if (const bool* b = std::get_if<bool>(&value)) return QString::number(*b);
  if (const double* d = std::get_if<double>(&value)) return QString::number(*d);
  return std::get<QString>(value);
}

}  // namespace tamble::testing
