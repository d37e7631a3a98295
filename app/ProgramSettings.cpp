/*
 * Carries settings from the ini file into the MIDI port, the model and the background, and back
 * again at closing. The reading steps go through Integer, Bool, Text and Real, which share one
 * failure state: the first unreadable real makes Failed() true, and from then on each of them
 * answers with its default without looking at the file. The order of the reads therefore decides
 * which settings survive a bad value. WriteClosingSettings uses the same sections and keys, so a
 * key or its stored form has to change on both sides together.
 */
#include "app/ProgramSettings.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "app/IniFile.h"
#include "app/SettingsValues.h"
#include "model/NodeBond.h"
#include "sound/MidiPort.h"
#include "support/BackgroundState.h"
#include "support/Usr_wic.h"

namespace tamble {

const QString kGeneralSection = QStringLiteral("General");
const QString kSoundSection = QStringLiteral("Sound");
const QString kParametersSection = QStringLiteral("Parameters");
const QString kColorSection = QStringLiteral("Color");
const QString kDesignSection = QStringLiteral("Design");

QString ProgramKey(int channel) {
  // Two lowercase hex digits, padded with a zero: channel 9 gives "prg_09" and channel 10 gives
  // "prg_0a".
  return QStringLiteral("prg_%1").arg(channel, 2, 16, QLatin1Char('0'));
}

int CreationSettings::Integer(const QString& section, const QString& key, int default_value) {
  return Failed() ? default_value : ini_.ReadInteger(section, key, default_value);
}

bool CreationSettings::Bool(const QString& section, const QString& key, bool default_value) {
  return Failed() ? default_value : ini_.ReadBool(section, key, default_value);
}

TColor CreationSettings::Colour(const QString& section, const QString& key, TColor default_value) {
  // Goes through Integer, so a colour is stored as a plain number and obeys the same failure rule.
  return static_cast<TColor>(Integer(section, key, static_cast<int>(default_value)));
}

QString CreationSettings::Text(const QString& section, const QString& key) {
  return Failed() ? QString() : ini_.ReadString(section, key, QString());
}

double CreationSettings::Real(const QString& section, const QString& key,
                              const char* default_text) {
  // The default is parsed in the C locale, so "0.5" means one half whatever the user's decimal
  // separator. It is worked out before the failure check because every path but a good number
  // returns it.
  const double default_value =
      ParseSettingsReal(QString::fromLatin1(default_text), QLocale::c()).value_or(0.0);
  if (Failed()) return default_value;
  const QString text = ini_.ReadString(section, key, QString::fromLatin1(default_text));
  const SettingsReal real = ReadSettingsReal(text);
  switch (real.kind) {
    case SettingsReal::kNumber:
      return real.value;
    case SettingsReal::kNotFinite:
      // A number, but none the simulation can use: the key's default, quietly.
      return default_value;
    case SettingsReal::kUnreadable:
      // An emptied value is read as a missing one; any other text is a reading error.
      if (text.trimmed().isEmpty()) return default_value;
      // A non-empty failed_key_ is what turns Failed() on. Only the first failure lands here,
      // since later calls return before they parse.
      failed_section_ = section;
      failed_key_ = key;
      failed_text_ = text;
      return default_value;
  }
  return default_value;
}

QString CreationSettings::FailureMessage() const {
  // The four-argument arg() replaces all markers in one pass, so a "%1" inside the file name or
  // the bad text stays as it is; %3 is filled in twice.
  return QStringLiteral("設定ファイル %1 の [%2] %3 の値 \"%4\" は数値として読めません。\n"
                        "%3 とその後の設定には既定値を使います。")
      .arg(ini_.FileName(), failed_section_, failed_key_, failed_text_);
}

void CreationSettings::VersionRule(int version) {
  // A missing number counts as 0 and is stamped with any positive version; an equal or higher one
  // stays. Call this before any Real: after a failure Integer answers 0, and a higher number would
  // be overwritten.
  if (Integer(kGeneralSection, QStringLiteral("Version"), 0) < version) {
    ini_.WriteInteger(kGeneralSection, QStringLiteral("Version"), version);
  }
}

void CreationSettings::ReadPort(TMidiPort& port) {
  port.DeviceId = Integer(kSoundSection, QStringLiteral("driver"), 0);
  port.Open();
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    const int default_program = channel == 0 ? 12 : channel == 1 ? 40 : 1;
    // A program outside the 128 of General MIDI would put a status byte where the device expects
    // data (and lowering INT_MIN by one would overflow): the nearest program is taken.
    const int program = std::clamp(Integer(kSoundSection, ProgramKey(channel), default_program),
                                   kFirstSettingsProgram, kLastSettingsProgram);
    // The file counts from 1, the MIDI data byte from 0: the default 12 goes out as 11, and a
    // stored 200 is clamped to 128 and goes out as 127.
    port.ProgramChange(channel, program - 1);
  }
}

void CreationSettings::ReadModel(NodeBond& m, TMidiPort& port) {
  const QString& p = kParametersSection;
  m.Volume = Integer(p, QStringLiteral("Volume"), 90);
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) port.SetVolume(channel, m.Volume);
  // The first real of this method, so the first place where a failure can start. If "hardness"
  // cannot be read, Volume, decay, max_speed and best_len keep their file values, while hardness
  // and everything below it, colours included, take defaults.
  m.decay = Real(p, QStringLiteral("decay"), "0.5");
  m.max_speed = Integer(p, QStringLiteral("max_speed"), 20);
  m.best_len = Integer(p, QStringLiteral("best_len"), 60);
  m.hardness = Real(p, QStringLiteral("hardness"), "1");
  m.repel = Real(p, QStringLiteral("repel"), "1");
  m.gravity = Real(p, QStringLiteral("gravity"), "0");
  m.pitch_bend = Integer(p, QStringLiteral("pitch_bend"), 1);
  m.ball_d = Integer(p, QStringLiteral("ball_d"), 12);
  m.allow_join = Bool(p, QStringLiteral("allow_join"), true);
  m.allow_cut = Bool(p, QStringLiteral("allow_cut"), true);
  m.is3D = Bool(p, QStringLiteral("is3D"), false);

  const QString& c = kColorSection;
  // Colours are 0x00BBGGRR, so 0x0000FF is red, 0xFFFF00 cyan and 0x800000 a dark blue.
  m.background = Colour(c, QStringLiteral("background"), 0);
  m.col_ball_pen = Colour(c, QStringLiteral("col_ball_pen"), 0xFFFFFF);
  m.col_ball_brush = Colour(c, QStringLiteral("col_ball_brush"), 0x808080);
  m.col_line_normal = Colour(c, QStringLiteral("col_line_normal"), 0x800000);
  m.col_line_long = Colour(c, QStringLiteral("col_line_long"), 0xFFFF00);
  m.col_line_short = Colour(c, QStringLiteral("col_line_short"), 0xFF00FF);
  m.col_selected = Colour(c, QStringLiteral("col_selected"), 0x0000FF);
}

void CreationSettings::ReadBackground(BackgroundState& background, bool load_picture) {
  const QString& d = kDesignSection;
  background.EnableBgImage = Integer(d, QStringLiteral("EnableBgImage"), 0) != 0;
  background.StretchBgImage = Integer(d, QStringLiteral("StretchBgImage"), 0) != 0;
  background.BgImage = Text(d, QStringLiteral("BgImage"));
  if (!background.BgImage.isEmpty() && QFileInfo(background.BgImage).isFile()) {
    // A picture that cannot be decoded leaves no picture; the path stays, as the user chose it.
    if (load_picture) LoadPictureFile(background.BgImage, background.BgBitmap, kPicturePreview);
  } else {
    // Reached for a folder as well as for a missing file. BgBitmap is not touched here, and the
    // closing stores the cleared path unless a new one was set.
    background.BgImage.clear();
  }
  background.HideTitlebar = Integer(d, QStringLiteral("HideTitlebar"), 0) != 0;
}

void WriteClosingSettings(TIniFile& ini, bool show_param_dlg, const QString& last_file,
                          const TMidiPort& port, const NodeBond& m,
                          const BackgroundState& background) {
  ini.WriteBool(kGeneralSection, QStringLiteral("ShowParamDlg"), show_param_dlg);
  ini.WriteString(kGeneralSection, QStringLiteral("LastFile"), last_file);

  ini.WriteInteger(kSoundSection, QStringLiteral("driver"), port.DeviceId);
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    // Undoes the lowering by one in ReadPort: program 11 in the port is stored as 12.
    ini.WriteInteger(kSoundSection, ProgramKey(channel), port.Programs[channel] + 1);
  }

  const QString& p = kParametersSection;
  // Reals are stored as text because Real reads a string and parses it itself; FormatSettingsReal
  // must produce what ReadSettingsReal accepts.
  auto real = [&ini](const char* key, double value) {
    ini.WriteString(kParametersSection, QString::fromLatin1(key), FormatSettingsReal(value));
  };
  ini.WriteInteger(p, QStringLiteral("Volume"), m.Volume);
  real("decay", m.decay);
  ini.WriteInteger(p, QStringLiteral("max_speed"), m.max_speed);
  ini.WriteInteger(p, QStringLiteral("best_len"), m.best_len);
  real("hardness", m.hardness);
  real("repel", m.repel);
  real("gravity", m.gravity);
  ini.WriteInteger(p, QStringLiteral("pitch_bend"), m.pitch_bend);
  ini.WriteInteger(p, QStringLiteral("ball_d"), m.ball_d);
  ini.WriteBool(p, QStringLiteral("allow_join"), m.allow_join);
  ini.WriteBool(p, QStringLiteral("allow_cut"), m.allow_cut);
  ini.WriteBool(p, QStringLiteral("is3D"), m.is3D);

  auto colour = [&ini](const char* key, TColor value) {
    ini.WriteInteger(kColorSection, QString::fromLatin1(key), static_cast<int>(value));
  };
  colour("background", m.background);
  colour("col_ball_pen", m.col_ball_pen);
  colour("col_ball_brush", m.col_ball_brush);
  colour("col_line_normal", m.col_line_normal);
  colour("col_line_long", m.col_line_long);
  colour("col_line_short", m.col_line_short);
  colour("col_selected", m.col_selected);

  const QString& d = kDesignSection;
  ini.WriteString(d, QStringLiteral("BgImage"), background.BgImage);
  ini.WriteBool(d, QStringLiteral("EnableBgImage"), background.EnableBgImage);
  ini.WriteBool(d, QStringLiteral("StretchBgImage"), background.StretchBgImage);
  ini.WriteBool(d, QStringLiteral("HideTitlebar"), background.HideTitlebar);
}

}  // namespace tamble
