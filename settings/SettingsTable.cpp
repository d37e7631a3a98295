#include "settings/SettingsTable.h"

#include <QLocale>
#include <QtGlobal>
#include <algorithm>
#include <type_traits>
#include <utility>

#include "clock/ClockSettings.h"
#include "model/Numeric.h"
#include "model/Scale.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/SettingsValues.h"
#include "sound/MidiPort.h"

namespace tamble {

const QString kGeneralSection = QStringLiteral("General");
const QString kSoundSection = QStringLiteral("Sound");
const QString kParametersSection = QStringLiteral("Parameters");
const QString kColorSection = QStringLiteral("Color");
const QString kDesignSection = QStringLiteral("Design");
const QString kSoundWindowKeys = QStringLiteral("SoundDlg");
const QString kDesignWindowKeys = QStringLiteral("DesignDlg");
const QString kParameterWindowKeys = QStringLiteral("ParamDlg");

QString ProgramKey(int channel) {
  return QStringLiteral("prg_%1").arg(channel, 2, 16, QLatin1Char('0'));
}

namespace {

// --- Where values live ---------------------------------------------------------------------------

// A field of type T as a SettingValue: colours travel as the int of their bit pattern.
template <typename T>
SettingValue ToValue(const T& field) {
  if constexpr (std::is_same_v<T, Colour>) {
    return static_cast<int>(field);
  } else {
    return field;
  }
}

template <typename T>
T FromValue(const SettingValue& value) {
  if constexpr (std::is_same_v<T, Colour>) {
    return static_cast<Colour>(std::get<int>(value));
  } else {
    return std::get<T>(value);
  }
}

// A field of one part of the places: Part is the part's type, Which picks it out of the places.
template <typename Part, Part* SettingsPlaces::*Which, auto Field>
SettingPlace FieldOf() {
  using T = std::remove_reference_t<decltype(std::declval<Part&>().*Field)>;
  SettingPlace place;
  place.get = [](const SettingsPlaces& places, int) { return ToValue<T>((places.*Which)->*Field); };
  place.set = [](SettingsPlaces& places, int, const SettingValue& value) {
    (places.*Which)->*Field = FromValue<T>(value);
  };
  return place;
}

template <auto Field>
SettingPlace InModel() {
  return FieldOf<Structure, &SettingsPlaces::model, Field>();
}
template <auto Field>
SettingPlace InPort() {
  return FieldOf<MidiPort, &SettingsPlaces::port, Field>();
}
template <auto Field>
SettingPlace InBackground() {
  return FieldOf<BackgroundState, &SettingsPlaces::background, Field>();
}
template <auto Field>
SettingPlace InStartup() {
  return FieldOf<StartupSettings, &SettingsPlaces::startup, Field>();
}

template <auto Field>
SettingPlace InClock() {
  return FieldOf<ClockSettings, &SettingsPlaces::clock, Field>();
}

// The tempo, kept in hundredths of a beat per minute and written as beats per minute.
SettingPlace Tempo() {
  SettingPlace place;
  place.get = [](const SettingsPlaces& places, int) {
    return SettingValue(TempoBpm(places.clock->tempo_centi));
  };
  place.set = [](SettingsPlaces& places, int, const SettingValue& value) {
    places.clock->tempo_centi = TempoCentiOf(std::get<double>(value));
  };
  return place;
}

// The MIDI input's name, kept as the system gives it (UTF-8).
SettingPlace MidiInput() {
  SettingPlace place;
  place.get = [](const SettingsPlaces& places, int) {
    return SettingValue(QString::fromStdString(places.clock->midi_input));
  };
  place.set = [](SettingsPlaces& places, int, const SettingValue& value) {
    places.clock->midi_input = std::get<QString>(value).toStdString();
  };
  return place;
}

// A channel's program, counted from 1 as the file holds it; setting one sends it.
SettingPlace ProgramOf(int channel) {
  SettingPlace place;
  place.get = [](const SettingsPlaces& places, int ch) {
    return SettingValue(places.port->programs[ch] + 1);
  };
  place.set = [](SettingsPlaces& places, int ch, const SettingValue& value) {
    places.port->ProgramChange(ch, std::get<int>(value) - 1);
  };
  place.index = channel;
  return place;
}

// The volume lives in the model and goes to all sixteen channels.
SettingPlace Volume() {
  SettingPlace place;
  place.get = [](const SettingsPlaces& places, int) { return SettingValue(places.model->Volume); };
  place.set = [](SettingsPlaces& places, int, const SettingValue& value) {
    places.model->Volume = std::get<int>(value);
    places.port->SetVolumeOfAllChannels(places.model->Volume);
  };
  return place;
}

// A model field that holds one of `Count` values, kept in the file by name: NameOf(i) names value
// i. Reading keeps to the names (NamesOf), so a name none has is the default before it gets here.
template <auto Field, int Count, const char* (*NameOf)(int)>
SettingPlace NamedInModel() {
  SettingPlace place;
  place.get = [](const SettingsPlaces& places, int) {
    return SettingValue(QString::fromLatin1(NameOf(static_cast<int>(places.model->*Field))));
  };
  place.set = [](SettingsPlaces& places, int, const SettingValue& value) {
    using T = std::remove_reference_t<decltype(places.model->*Field)>;
    const QString name = std::get<QString>(value);
    int index = 0;
    for (int i = 0; i < Count; ++i) {
      if (name.compare(QLatin1String(NameOf(i)), Qt::CaseInsensitive) == 0) index = i;
    }
    places.model->*Field = static_cast<T>(index);
  };
  return place;
}

template <int Count, const char* (*NameOf)(int)>
QStringList NamesOf() {
  QStringList names;
  for (int i = 0; i < Count; ++i) names << QString::fromLatin1(NameOf(i));
  return names;
}

const char* ScaleNameOf(int scale) { return ScaleName(static_cast<Scale>(scale)); }

// --- Parameter window scales ---------------------------------------------------------------------
// A double set from a bar is the double nearest the exact quotient (position 70 gives 0.7). The
// labels are formatted in the C locale (QString::asprintf), so "." whatever the user's locale.

// The value is the position.
const BarScale kWhole = {
    [](int position) { return static_cast<double>(position); },
    [](double value) { return TruncToInt(value); },
    [](double value) { return QString::number(TruncToInt(value)); },
    false,
};

// The value is the position in hundredths.
const BarScale kHundredths = {
    [](int position) { return position / 100.0; },
    [](double value) { return RoundToInt(value * 100); },
    [](double value) { return QString::asprintf("%4.2f", value); },
    false,
};

// Hundredths from the right end (1 at the left, 0 at the right); the label shows 1 - value.
const BarScale kHundredthsFromTheRight = {
    [](int position) { return (100 - position) / 100.0; },
    [](double value) { return RoundToInt((1 - value) * 100); },
    [](double value) { return QString::asprintf("%4.2f", 1 - value); },
    false,
};

// Hundredths from the right end, signed: +1 at the left, 0 in the middle, -1 at the right.
const BarScale kSignedHundredths = {
    [](int position) { return (100 - position) / 100.0; },
    [](double value) { return RoundToInt((1 - value) * 100); },
    [](double value) { return QString::asprintf("%5.2f", value); },
    true,
};

// --- Row builders --------------------------------------------------------------------------------

SettingRow Row(const QString& section, const char* key, SettingKind kind, const char* default_text,
               ReadStep read, SettingPlace place = {}) {
  SettingRow row;
  row.section = section;
  row.key = QString::fromLatin1(key);
  row.kind = kind;
  row.default_text = QString::fromLatin1(default_text);
  row.read = read;
  row.place = place;
  return row;
}

SettingRow WithBar(SettingRow row, const ParamBar& bar) {
  row.bar = bar;
  return row;
}

SettingRow WithChoices(SettingRow row, const QStringList& choices) {
  row.choices = choices;
  return row;
}

SettingRow Within(SettingRow row, int lowest, int highest) {
  row.lowest = lowest;
  row.highest = highest;
  return row;
}

// The main window's and the tool windows' placement keys, in the order WindowPlacement
// writes them; those with a fixed default carry it.
void AddPlacements(std::vector<SettingRow>& rows) {
  const SettingKind p = SettingKind::kPlacement;
  rows.push_back(Row(kGeneralSection, "WinState", p, "0", ReadStep::kShowing));
  rows.push_back(Row(kGeneralSection, "WinLeft", p, "", ReadStep::kShowing));
  rows.push_back(Row(kGeneralSection, "WinTop", p, "", ReadStep::kShowing));
  rows.push_back(Row(kGeneralSection, "WinWidth", p, "640", ReadStep::kShowing));
  rows.push_back(Row(kGeneralSection, "WinHeight", p, "480", ReadStep::kShowing));
  // Of the tool windows' sizes only the parameter window's is read back.
  for (const QString* window : {&kSoundWindowKeys, &kDesignWindowKeys, &kParameterWindowKeys}) {
    const bool param = window == &kParameterWindowKeys;
    const ReadStep size_read = param ? ReadStep::kShowing : ReadStep::kNever;
    const QByteArray name = window->toLatin1();
    const auto key = [&name](const char* side) { return QByteArray(name + side); };
    const QString& g = kGeneralSection;
    rows.push_back(Row(g, key("Left").constData(), p, "", ReadStep::kShowing));
    rows.push_back(Row(g, key("Top").constData(), p, "", ReadStep::kShowing));
    rows.push_back(Row(g, key("Width").constData(), p, param ? "220" : "", size_read));
    rows.push_back(Row(g, key("Height").constData(), p, param ? "300" : "", size_read));
  }
}

void AddPrograms(std::vector<SettingRow>& rows) {
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    const char* default_program = channel == 0 ? "12" : channel == 1 ? "40" : "1";
    // A program outside the 128 of General MIDI would put a status byte where the device expects
    // data (and lowering INT_MIN by one would overflow): the nearest program is taken.
    rows.push_back(
        Within(Row(kSoundSection, ProgramKey(channel).toLatin1().constData(), SettingKind::kInteger,
                   default_program, ReadStep::kPrograms, ProgramOf(channel)),
               kFirstSettingsProgram, kLastSettingsProgram));
  }
}

// The tempo, sending MIDI clock, the MIDI input and following its clock, at the end of [Sound]:
// each is written only once it was set, so that a file stays as it was while they are left alone.
void AddClock(std::vector<SettingRow>& rows) {
  using K = SettingKind;
  const ReadStep r = ReadStep::kClock;
  SettingRow tempo = Within(Row(kSoundSection, "tempo", K::kReal, "150", r, Tempo()),
                            kLowestTempoCenti / 100, kHighestTempoCenti / 100);
  tempo.decimals = 2;
  for (SettingRow row :
       {tempo,
        Row(kSoundSection, "clock_out", K::kBool, "0", r, InClock<&ClockSettings::send_clock>()),
        Row(kSoundSection, "midi_in", K::kText, "", r, MidiInput()),
        Row(kSoundSection, "clock_in", K::kBool, "0", r,
            InClock<&ClockSettings::follow_clock>())}) {
    row.write = WriteStep::kChanged;
    rows.push_back(row);
  }
}

std::vector<SettingRow> BuildTable() {
  using K = SettingKind;
  using R = ReadStep;
  std::vector<SettingRow> rows;

  // [General]
  SettingRow version = Row(kGeneralSection, "Version", K::kInteger, "0", R::kVersion);
  version.write = WriteStep::kVersionRule;
  rows.push_back(version);
  AddPlacements(rows);
  rows.push_back(Row(kGeneralSection, "ShowParamDlg", K::kBool, "1", R::kShowing,
                     InStartup<&StartupSettings::ShowParamDlg>()));
  rows.push_back(Row(kGeneralSection, "LastFile", K::kText, "", R::kShowing,
                     InStartup<&StartupSettings::LastFile>()));
  // The interface's language: written only once the user has chosen one in the menu.
  SettingRow language = Row(kGeneralSection, "Language", K::kChoice, "ja", R::kLanguage,
                            InStartup<&StartupSettings::Language>());
  language.choices = QStringList{QStringLiteral("ja"), QStringLiteral("en")};
  language.write = WriteStep::kChosen;
  rows.push_back(language);

  // [Sound]
  rows.push_back(
      Row(kSoundSection, "driver", K::kInteger, "0", R::kDevice, InPort<&MidiPort::device_id>()));
  AddPrograms(rows);
  // The scale came after the rest of the section: its keys stand at the end, read once the model
  // that keeps them exists.
  rows.push_back(WithChoices(Row(kSoundSection, "scale", K::kChoice, "none", R::kModel,
                                 NamedInModel<&Structure::scale, kScaleCount, ScaleNameOf>()),
                             NamesOf<kScaleCount, ScaleNameOf>()));
  rows.push_back(WithChoices(Row(kSoundSection, "scale_key", K::kChoice, "C", R::kModel,
                                 NamedInModel<&Structure::scale_key, kKeyCount, KeyName>()),
                             NamesOf<kKeyCount, KeyName>()));
  AddClock(rows);

  // [Parameters]; the bars' captions: 減衰度 damping, 最高速 top speed, 紐長 string length,
  // 紐堅さ string stiffness, 反発力 repulsion, 球直径 ball diameter, 重力 gravity.
  const QString& p = kParametersSection;
  rows.push_back(Row(p, "Volume", K::kInteger, "90", R::kModel, Volume()));
  rows.push_back(
      WithBar(Row(p, "decay", K::kReal, "0.5", R::kModel, InModel<&Structure::decay>()),
              {0, "ScrBar_decay", "Label_decay", QT_TRANSLATE_NOOP("ParameterWindow", "減衰度"),
               "0.00", 0, 100, 10, 100, &kHundredthsFromTheRight}));
  rows.push_back(
      WithBar(Row(p, "max_speed", K::kInteger, "20", R::kModel, InModel<&Structure::max_speed>()),
              {1, "ScrBar_spd", "Label_spd", QT_TRANSLATE_NOOP("ParameterWindow", "最高速"), "0", 1,
               50, 5, 1, &kWhole}));
  rows.push_back(
      WithBar(Row(p, "best_len", K::kInteger, "60", R::kModel, InModel<&Structure::best_len>()),
              {2, "ScrBar_len", "Label_len", QT_TRANSLATE_NOOP("ParameterWindow", "紐長"), "0", 10,
               200, 10, 10, &kWhole}));
  rows.push_back(
      WithBar(Row(p, "hardness", K::kReal, "1", R::kModel, InModel<&Structure::hardness>()),
              {3, "ScrBar_hard", "Label_hard", QT_TRANSLATE_NOOP("ParameterWindow", "紐堅さ"),
               "0.00", 10, 500, 10, 10, &kHundredths}));
  rows.push_back(
      WithBar(Row(p, "repel", K::kReal, "1", R::kModel, InModel<&Structure::repel>()),
              {4, "ScrBar_repel", "Label_repel", QT_TRANSLATE_NOOP("ParameterWindow", "反発力"),
               "0.00", 0, 200, 10, 0, &kHundredths}));
  rows.push_back(
      WithBar(Row(p, "gravity", K::kReal, "0", R::kModel, InModel<&Structure::gravity>()),
              {6, "ScrBar_grav", "Label_grav", QT_TRANSLATE_NOOP("ParameterWindow", "重力"),
               "+0.00", 0, 200, 10, 100, &kSignedHundredths, true}));
  rows.push_back(
      Row(p, "pitch_bend", K::kInteger, "1", R::kModel, InModel<&Structure::pitch_bend>()));
  rows.push_back(
      WithBar(Row(p, "ball_d", K::kInteger, "12", R::kModel, InModel<&Structure::ball_d>()),
              {5, "ScrBar_ball", "Label_ball", QT_TRANSLATE_NOOP("ParameterWindow", "球直径"), "0",
               8, 100, 4, 8, &kWhole}));
  rows.push_back(Row(p, "allow_join", K::kBool, "1", R::kModel, InModel<&Structure::allow_join>()));
  rows.push_back(Row(p, "allow_cut", K::kBool, "1", R::kModel, InModel<&Structure::allow_cut>()));
  rows.push_back(Row(p, "is3D", K::kBool, "0", R::kModel, InModel<&Structure::is3D>()));

  // [Color]
  const QString& c = kColorSection;
  rows.push_back(
      Row(c, "background", K::kColour, "0", R::kModel, InModel<&Structure::background>()));
  rows.push_back(Row(c, "col_ball_pen", K::kColour, "16777215", R::kModel,
                     InModel<&Structure::col_ball_pen>()));
  rows.push_back(Row(c, "col_ball_brush", K::kColour, "8421504", R::kModel,
                     InModel<&Structure::col_ball_brush>()));
  rows.push_back(Row(c, "col_line_normal", K::kColour, "8388608", R::kModel,
                     InModel<&Structure::col_line_normal>()));
  rows.push_back(Row(c, "col_line_long", K::kColour, "16776960", R::kModel,
                     InModel<&Structure::col_line_long>()));
  rows.push_back(Row(c, "col_line_short", K::kColour, "16711935", R::kModel,
                     InModel<&Structure::col_line_short>()));
  rows.push_back(
      Row(c, "col_selected", K::kColour, "255", R::kModel, InModel<&Structure::col_selected>()));

  // [Design]: the picture's path is read after its two flags and written before them.
  const QString& d = kDesignSection;
  rows.push_back(
      Row(d, "BgImage", K::kText, "", R::kPicture, InBackground<&BackgroundState::BgImage>()));
  rows.push_back(Row(d, "EnableBgImage", K::kBool, "0", R::kPictureFlags,
                     InBackground<&BackgroundState::EnableBgImage>()));
  rows.push_back(Row(d, "StretchBgImage", K::kBool, "0", R::kPictureFlags,
                     InBackground<&BackgroundState::StretchBgImage>()));
  rows.push_back(Row(d, "HideTitlebar", K::kBool, "0", R::kFrame,
                     InBackground<&BackgroundState::HideTitlebar>()));
  return rows;
}

}  // namespace

SettingValue SettingRow::Default() const {
  switch (kind) {
    case SettingKind::kInteger:
    case SettingKind::kColour:
    case SettingKind::kPlacement: return ParseSettingsInteger(default_text).value_or(0);
    case SettingKind::kBool: return ParseSettingsInteger(default_text).value_or(0) != 0;
    case SettingKind::kReal: return ParseSettingsReal(default_text, QLocale::c()).value_or(0.0);
    case SettingKind::kText:
    case SettingKind::kChoice: return default_text;
  }
  return default_text;
}

const std::vector<SettingRow>& SettingsTable() {
  static const std::vector<SettingRow> table = BuildTable();
  return table;
}

const SettingRow* FindSetting(const QString& section, const QString& key) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.section.compare(section, Qt::CaseInsensitive) == 0 &&
        row.key.compare(key, Qt::CaseInsensitive) == 0) {
      return &row;
    }
  }
  return nullptr;
}

int DefaultInteger(const QString& section, const QString& key) {
  const SettingRow* row = FindSetting(section, key);
  if (!row) return 0;
  const SettingValue value = row->Default();
  const int* integer = std::get_if<int>(&value);
  return integer ? *integer : 0;
}

std::vector<const SettingRow*> ParamBarRows() {
  std::vector<const SettingRow*> rows;
  for (const SettingRow& row : SettingsTable()) {
    if (row.bar) rows.push_back(&row);
  }
  std::sort(rows.begin(), rows.end(),
            [](const SettingRow* a, const SettingRow* b) { return a->bar->tag < b->bar->tag; });
  return rows;
}

double BarValue(const SettingRow& row, const SettingsPlaces& places) {
  const SettingValue value = row.place.get(places, row.place.index);
  if (const double* real = std::get_if<double>(&value)) return *real;
  return std::get<int>(value);
}

void SetBarValue(const SettingRow& row, SettingsPlaces& places, double value) {
  if (row.kind == SettingKind::kReal) {
    row.place.set(places, row.place.index, value);
  } else {
    row.place.set(places, row.place.index, TruncToInt(value));
  }
}

}  // namespace tamble
