// The settings the main window reads into the MIDI port, the model and the background when it is
// created, and writes back from them when it closes. Window placements (support/Usr_env) and the
// two keys read at the first showing ("ShowParamDlg", "LastFile") are read by the main window
// itself. Needs Qt Core and Gui only, so that it is built, tested and fuzzed without widgets.
//
// Bad values never reach the program undefined: integers that do not read give the key's default;
// a real that is empty or not finite ("nan", "inf", a number beyond a double) gives the key's
// default; a program number is kept within 1..128, so that only valid MIDI data bytes are sent.
#pragma once

#include <QString>

#include "model/Colour.h"

namespace tamble {

class NodeBond;
class TIniFile;
class TMidiPort;
struct BackgroundState;

extern const QString kGeneralSection;     // "General"
extern const QString kSoundSection;       // "Sound"
extern const QString kParametersSection;  // "Parameters"
extern const QString kColorSection;       // "Color"
extern const QString kDesignSection;      // "Design"

// "prg_00" .. "prg_0f": the program key of a MIDI channel 0..15.
QString ProgramKey(int channel);

// The program numbers the settings file holds, counted from 1.
constexpr int kFirstSettingsProgram = 1;
constexpr int kLastSettingsProgram = 128;

// Reads the settings of the main window's creation, in their order. Once a real cannot be read,
// that key and every later one take their defaults, and the first failure is kept for one message.
class CreationSettings {
 public:
  explicit CreationSettings(TIniFile& ini) : ini_(ini) {}

  // [General] "Version": written as `version` when the file holds less. Throws IniWriteError.
  void VersionRule(int version);
  // [Sound] "driver" becomes the port's DeviceId; the port is opened; then the sixteen programs
  // ("prg_00" default 12, "prg_01" default 40, the others 1; each lowered by 1) go out through
  // ProgramChange, reaching the device only if it opened.
  void ReadPort(TMidiPort& port);
  // [Parameters] "Volume" (to the model and, through the port, to all sixteen channels), then the
  // physical parameters and switches; [Color] the seven colours.
  void ReadModel(NodeBond& model, TMidiPort& port);
  // [Design] the picture's flags and path, then "HideTitlebar". A path that names no file is
  // dropped; with `load_picture` the picture is decoded into the background (one that cannot be
  // decoded leaves no picture and keeps its path).
  void ReadBackground(BackgroundState& background, bool load_picture = true);

  // A real could not be read: FailureMessage names the file, the key and its text.
  bool Failed() const { return !failed_key_.isEmpty(); }
  QString FailureMessage() const;

  // The readers behind the steps above, for keys of the same kinds.
  int Integer(const QString& section, const QString& key, int default_value);
  bool Bool(const QString& section, const QString& key, bool default_value);
  TColor Colour(const QString& section, const QString& key, TColor default_value);
  QString Text(const QString& section, const QString& key);
  // A real, written with "." or the user's decimal separator; the default is given as its text.
  double Real(const QString& section, const QString& key, const char* default_text);

 private:
  TIniFile& ini_;
  QString failed_section_;
  QString failed_key_;
  QString failed_text_;
};

// Writes [General] "ShowParamDlg" and "LastFile", then [Sound], [Parameters], [Color] and [Design]
// from the port, the model and the background, in the closing's order. Throws IniWriteError; with
// the file collecting writes (TIniFile::BeginWrites) nothing reaches the disk before the commit.
void WriteClosingSettings(TIniFile& ini, bool show_param_dlg, const QString& last_file,
                          const TMidiPort& port, const NodeBond& model,
                          const BackgroundState& background);

}  // namespace tamble
