// Every setting of the settings file, one row each: its section and key, its kind and default, when
// it is read and written, where its value lives while the program runs and, for the parameter
// window, its scroll bar. The settings reader and writer, the parameter window and the tests all
// go through this table, so that a new setting is one new row (and the field it lives in).
//
// The model keeps its own construction defaults: it is built before the settings are read, and a
// few of its defaults differ from the settings' on purpose.
#pragma once

#include <QString>
#include <QStringList>
#include <climits>
#include <optional>
#include <variant>
#include <vector>

namespace tamble {

class Structure;
class MidiPort;
struct BackgroundState;
struct ClockSettings;

// The main window's own settings: read when it is first shown, written when it closes.
struct StartupSettings {
  bool ShowParamDlg = true;  // the parameter window opens with the main window
  QString LastFile;          // the model file loaded at the start; empty for the start ring
  // The interface's language as the user chose it in the menu during this run ("ja", "en"); empty
  // until they choose one, and the file's key is then left as it is.
  QString Language;
};

// Where the settings live while the program runs. A reading step needs only the parts its rows
// live in (the port's steps run before the model exists); writing needs them all.
struct SettingsPlaces {
  MidiPort* port = nullptr;
  Structure* model = nullptr;
  BackgroundState* background = nullptr;
  StartupSettings* startup = nullptr;
  ClockSettings* clock = nullptr;
};

// A setting's value in the type of its kind: int for integers and colours, bool, double for reals,
// QString for texts and choices.
using SettingValue = std::variant<int, bool, double, QString>;

enum class SettingKind {
  kInteger,    // decimal (or "0x" hexadecimal) text; one that does not read gives the default
  kBool,       // an integer, anything but 0 true; written "1" or "0"
  kColour,     // an integer: the colour value 0x00BBGGRR
  kReal,       // a real, written the same way in every locale; see CreationSettings for bad ones
  kText,       // text, up to 2047 characters
  kChoice,     // one of the row's choices (letter case ignored); any other text gives the default
  kPlacement,  // a window's place or size, read and written by WindowPlacement
};

// When a row is read, in the order of reading; rows of one step are read in table order.
enum class ReadStep {
  kLanguage,  // before any window, by the interface's language lookup (language/Translations); the
              // value is not kept in the places, which hold only a choice made in the menu
  kVersion,   // the main window's creation, first: the version rule
  kDevice,    // creation: the port's device, before the port opens
  kPrograms,  // creation: the channels' programs, once the port is open
  kModel,     // creation, once the model exists: volume, physics, switches, colours
  kClock,     // creation: the tempo, MIDI clock and input, which the clock takes at the showing
  kPictureFlags,  // creation: whether and how the background picture is drawn
  kPicture,       // creation: the picture's path; the picture is loaded after it
  kFrame,         // creation, last: the window frame
  kShowing,       // the first showing: the placements, then the main window's own settings
  kNever,         // written only
};

enum class WriteStep {
  kVersionRule,  // at creation, only when the file holds less
  kClosing,      // at closing, in table order
  kChosen,       // at closing, in table order, only when its place holds a value (a text the user
                 // chose during the run); otherwise the file keeps what it has
  kChanged,      // at closing, in table order, once its value is not the default or the file holds
                 // the key: a new setting leaves a file as it was until the user sets it
};

// Where a row's value lives: got and set through the places. `index` tells like rows apart (the
// channel of a program). Setting a value may also send it on (the volume to every channel).
struct SettingPlace {
  SettingValue (*get)(const SettingsPlaces& places, int index) = nullptr;
  void (*set)(SettingsPlaces& places, int index, const SettingValue& value) = nullptr;
  int index = 0;
  explicit operator bool() const { return get != nullptr; }
};

// How a parameter window bar shows a value: the value at a bar position, the position for a
// value (the bar clamps it into its range), and the value label's text.
struct BarScale {
  double (*value_at)(int position);
  int (*position_of)(double value);
  QString (*label_of)(double value);
  bool signed_label;  // right-justified in a narrower box, so that the sign column stays put
};

// A setting's scroll bar in the parameter window.
struct ParamBar {
  int tag;               // the bar's place in the window, top to bottom, counted from 0
  const char* bar_name;  // the object names of the bar and of its value label
  const char* label_name;
  const char* caption;   // the name label; translated in the context "ParameterWindow"
  const char* laid_out;  // the value label's text until the window is first shown
  int min;               // the bar's range, large change and position as laid out
  int max;
  int large_change;
  int position;
  const BarScale* scale;
  bool zero_button = false;  // "▲" under the bar sets the value to 0
};

struct SettingRow {
  QString section;
  QString key;
  SettingKind kind = SettingKind::kInteger;
  QString default_text;  // the default as the file would hold it ("12", "0.5", "1", "")
  ReadStep read = ReadStep::kNever;
  WriteStep write = WriteStep::kClosing;
  SettingPlace place;    // none for the version and the placements
  int lowest = INT_MIN;  // integers and reals: a value read is brought within these
  int highest = INT_MAX;
  int decimals = -1;    // reals: read rounded to, and written with, this many decimals; -1: as any
  QStringList choices;  // kChoice: the texts it may hold, spelt as written
  std::optional<ParamBar> bar;

  // The default in the type of the kind.
  SettingValue Default() const;
};

// The rows in the order of the file: the order in which a new file gets its keys.
const std::vector<SettingRow>& SettingsTable();
// The row of `key` in `section` (letter case ignored), or null.
const SettingRow* FindSetting(const QString& section, const QString& key);
// The default of an integer row (a placement's too); 0 for a key the table lacks.
int DefaultInteger(const QString& section, const QString& key);
// The rows with a parameter window bar, in the order of their tags.
std::vector<const SettingRow*> ParamBarRows();

// A bar row's value as a double, and set from one (an integer field takes it truncated).
double BarValue(const SettingRow& row, const SettingsPlaces& places);
void SetBarValue(const SettingRow& row, SettingsPlaces& places, double value);

// The sections.
extern const QString kGeneralSection;     // "General"
extern const QString kSoundSection;       // "Sound"
extern const QString kParametersSection;  // "Parameters"
extern const QString kColorSection;       // "Color"
extern const QString kDesignSection;      // "Design"

// The prefixes of the tool windows' placement keys in [General]: the prefix, then "Left", "Top",
// "Width" and "Height" ("SoundDlgLeft", ...).
extern const QString kSoundWindowKeys;      // "SoundDlg"
extern const QString kDesignWindowKeys;     // "DesignDlg"
extern const QString kParameterWindowKeys;  // "ParamDlg"

// "prg_00" .. "prg_0f": the program key of a MIDI channel 0..15.
QString ProgramKey(int channel);

// The program numbers the settings file holds, counted from 1.
constexpr int kFirstSettingsProgram = 1;
constexpr int kLastSettingsProgram = 128;

}  // namespace tamble
