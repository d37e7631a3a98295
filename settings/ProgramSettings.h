// Reading and writing the settings of the table (settings/SettingsTable.h): the main window reads the
// sound, model, colour and background settings when it is created, its own when it is first shown,
// and writes them all back when it closes. Window placements are read and written by
// settings/WindowPlacement. Needs Qt Core and Gui only, so that it is built, tested and fuzzed
// without widgets.
//
// Bad values never reach the program undefined: integers that do not read give the key's default;
// a real that is empty or not finite ("nan", "inf", a number beyond a double) gives the key's
// default; an integer with a range (a program number, 1..128) is brought within it, so that only
// valid MIDI data bytes are sent; so is a real with one (the tempo, 20..300).
#pragma once

#include <QString>
#include <vector>

#include "settings/SettingsTable.h"

namespace tamble {

class Structure;
class IniFile;
struct ClockSettings;
class MidiPort;
struct BackgroundState;

// Reads the settings of the main window's creation, in their order. A real that cannot be read
// takes its default, alone: every other key is read as usual. The failures are kept for one
// message naming each of them.
class CreationSettings {
 public:
  explicit CreationSettings(IniFile& ini) : ini_(ini) {}

  // [General] "Version": written as `version` when the file holds less. Throws IniWriteError.
  void VersionRule(int version);
  // The port's device (its device_id); the port is opened; then the sixteen programs, which reach
  // the device only if it opened.
  void ReadPort(MidiPort& port);
  // The volume (to the model and, through the port, to all sixteen channels), the physical
  // parameters and switches, the colours.
  void ReadModel(Structure& model, MidiPort& port);
  // The picture's flags and path, then the frame. A path that names no file is dropped; with
  // `load_picture` the picture is decoded into the background (one that cannot be decoded leaves
  // no picture and keeps its path).
  void ReadBackground(BackgroundState& background, bool load_picture = true);
  // The tempo (brought within 20..300 and to two decimals), sending MIDI clock, the MIDI input and
  // following its clock.
  void ReadClock(ClockSettings& clock);

  // The rows of `step`, in table order, into the parts of `places` they live in.
  void Read(ReadStep step, SettingsPlaces& places);
  // What the file holds for `row`, as the program takes it: its default when it does not read.
  SettingValue Value(const SettingRow& row);

  // A real could not be read: FailureMessage names the file and, a line each, every such key and
  // its text.
  bool Failed() const { return !unreadable_.empty(); }
  QString FailureMessage() const;

 private:
  // A real, written with "." or the user's decimal separator.
  double Real(const SettingRow& row);

  struct Unreadable {
    QString section;
    QString key;
    QString text;
  };

  IniFile& ini_;
  std::vector<Unreadable> unreadable_;  // in the order read
};

// Reads the main window's own settings, read when it is first shown.
void ReadShowingSettings(IniFile& ini, StartupSettings& startup);

// The interface's language as the file holds it (the row read before any window), trimmed; empty
// when the key is missing. Whether it names a language is for the language lookup to say.
QString ReadLanguageSetting(IniFile& ini);

// Writes every row written at closing, in table order, from `places` (all of its parts set); a row
// written once chosen only when the run chose a value for it; a row written once changed only when
// its value is not the default or the file already holds it.
// Throws IniWriteError; with the file collecting writes (IniFile::BeginWrites) nothing reaches the
// disk before the commit.
void WriteClosingSettings(IniFile& ini, const SettingsPlaces& places);

}  // namespace tamble
