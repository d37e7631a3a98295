// Every key of the settings file with its kind and default, and the bad values that every key is
// tested with.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/NodeBond.h"
#include "sound/MidiPort.h"
#include "support/BackgroundState.h"

namespace tamble::testing {

struct SettingsKey {
  enum Kind {
    kInteger,    // read as an integer and kept as read
    kBool,       // an integer; anything but 0 is true
    kProgram,    // a program counted from 1, kept within 1..128
    kReal,       // a real number
    kText,       // text, up to 2047 characters
    kPlacement,  // a window's place or size, read by the placement unit
  };
  QString section;
  QString key;
  Kind kind;
  QString default_value;  // as the program holds it: integers and reals as text, booleans 0 or 1
};

inline QList<SettingsKey> AllSettingsKeys() {
  using K = SettingsKey;
  QList<SettingsKey> keys = {
      {"General", "Version", K::kInteger, "0"},
      {"General", "WinState", K::kPlacement, "0"},
      {"General", "WinLeft", K::kPlacement, ""},
      {"General", "WinTop", K::kPlacement, ""},
      {"General", "WinWidth", K::kPlacement, "640"},
      {"General", "WinHeight", K::kPlacement, "480"},
  };
  for (const char* form : {"SoundDlg", "DesignDlg", "ParamDlg"}) {
    for (const char* side : {"Left", "Top", "Width", "Height"}) {
      keys.append({"General", QString(form) + side, K::kPlacement, ""});
    }
  }
  keys.append({"General", "ShowParamDlg", K::kBool, "1"});
  keys.append({"General", "LastFile", K::kText, ""});
  keys.append({"Sound", "driver", K::kInteger, "0"});
  for (int channel = 0; channel < 16; ++channel) {
    keys.append({"Sound", QStringLiteral("prg_%1").arg(channel, 2, 16, QLatin1Char('0')),
                 K::kProgram, channel == 0 ? "12" : channel == 1 ? "40" : "1"});
  }
  keys += QList<SettingsKey>{
      {"Parameters", "Volume", K::kInteger, "90"},
      {"Parameters", "decay", K::kReal, "0.5"},
      {"Parameters", "max_speed", K::kInteger, "20"},
      {"Parameters", "best_len", K::kInteger, "60"},
      {"Parameters", "hardness", K::kReal, "1"},
      {"Parameters", "repel", K::kReal, "1"},
      {"Parameters", "gravity", K::kReal, "0"},
      {"Parameters", "pitch_bend", K::kInteger, "1"},
      {"Parameters", "ball_d", K::kInteger, "12"},
      {"Parameters", "allow_join", K::kBool, "1"},
      {"Parameters", "allow_cut", K::kBool, "1"},
      {"Parameters", "is3D", K::kBool, "0"},
      {"Color", "background", K::kInteger, "0"},
      {"Color", "col_ball_pen", K::kInteger, "16777215"},
      {"Color", "col_ball_brush", K::kInteger, "8421504"},
      {"Color", "col_line_normal", K::kInteger, "8388608"},
      {"Color", "col_line_long", K::kInteger, "16776960"},
      {"Color", "col_line_short", K::kInteger, "16711935"},
      {"Color", "col_selected", K::kInteger, "255"},
      {"Design", "BgImage", K::kText, ""},
      {"Design", "EnableBgImage", K::kBool, "0"},
      {"Design", "StretchBgImage", K::kBool, "0"},
      {"Design", "HideTitlebar", K::kBool, "0"},
  };
  return keys;
}

// The keys read when the main window is created, in the order of reading (the picture's path after
// its two flags); the placements, "ShowParamDlg" and "LastFile" are read at its first showing.
inline QList<SettingsKey> CreationKeys() {
  QList<SettingsKey> keys;
  for (const SettingsKey& k : AllSettingsKeys()) {
    if (k.kind == SettingsKey::kPlacement || k.key == "ShowParamDlg" || k.key == "LastFile" ||
        k.key == "BgImage") {
      continue;
    }
    keys.append(k);
    if (k.key == "StretchBgImage") keys.append({"Design", "BgImage", SettingsKey::kText, ""});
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
  for (const SettingsKey& k : AllSettingsKeys()) {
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

}  // namespace tamble::testing

namespace tamble::testing {

// What the program holds for a key that the file gives `value`: the key's default, the value as
// read, a clamped value, or "unreadable" where the value is a reading error (reals only). Not for
// placements, which the window system has the last word on.
inline QString ExpectedSetting(const SettingsKey& k, const BadValue& v) {
  const QString name = v.name;
  switch (k.kind) {
    case SettingsKey::kInteger:
      if (name == "-5") return "-5";
      if (name == "0x7fffffff") return "2147483647";
      return k.default_value;
    case SettingsKey::kBool:
      return name == "-5" || name == "0x7fffffff" ? "1" : k.default_value;
    case SettingsKey::kProgram:
      if (name == "-5") return "1";
      if (name == "0x7fffffff") return "128";
      return k.default_value;
    case SettingsKey::kReal:
      if (name == "1e308") return "1e+308";
      if (name == "-5") return "-5";
      if (name == "0x7fffffff" || name == "garbage") return "unreadable";
      return k.default_value;
    case SettingsKey::kText:
      return v.text.left(2047);
    case SettingsKey::kPlacement:
      break;
  }
  return QString();
}

// What the program holds for a creation-time key of the model, the port or the background, in the
// form ExpectedSetting gives; "?" for a key none of them holds.
inline QString HeldSetting(const QString& key, const NodeBond& m, const TMidiPort& port,
                           const BackgroundState& b) {
  if (key == "driver") return QString::number(port.DeviceId);
  if (key.startsWith("prg_")) {
    return QString::number(port.Programs[key.mid(4).toInt(nullptr, 16)] + 1);
  }
  const QMap<QString, QString> fields = {
      {"Volume", QString::number(m.Volume)},
      {"decay", QString::number(m.decay)},
      {"max_speed", QString::number(m.max_speed)},
      {"best_len", QString::number(m.best_len)},
      {"hardness", QString::number(m.hardness)},
      {"repel", QString::number(m.repel)},
      {"gravity", QString::number(m.gravity)},
      {"pitch_bend", QString::number(m.pitch_bend)},
      {"ball_d", QString::number(m.ball_d)},
      {"allow_join", QString::number(m.allow_join)},
      {"allow_cut", QString::number(m.allow_cut)},
      {"is3D", QString::number(m.is3D)},
      {"background", QString::number(int(m.background))},
      {"col_ball_pen", QString::number(int(m.col_ball_pen))},
      {"col_ball_brush", QString::number(int(m.col_ball_brush))},
      {"col_line_normal", QString::number(int(m.col_line_normal))},
      {"col_line_long", QString::number(int(m.col_line_long))},
      {"col_line_short", QString::number(int(m.col_line_short))},
      {"col_selected", QString::number(int(m.col_selected))},
      {"BgImage", b.BgImage},
      {"EnableBgImage", QString::number(b.EnableBgImage)},
      {"StretchBgImage", QString::number(b.StretchBgImage)},
      {"HideTitlebar", QString::number(b.HideTitlebar)},
  };
  return fields.value(key, "?");
}

}  // namespace tamble::testing
