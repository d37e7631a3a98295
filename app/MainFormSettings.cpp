// The main window's creation and the settings it reads then and writes when it closes.
#include "app/DataFolder.h"
#include "app/ExportCommand.h"
#include "app/IniFile.h"
#include "app/MainForm.h"
#include "app/ProgramSettings.h"
#include "dialogs/PrmDlg.h"
#include "dialogs/UserPrompts.h"
#include "model/NodeBond.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

void TTambleMainForm::FormCreate() {
  // The picture: none yet.
  background_ = BackgroundState();

  // The settings file and its version rule. A file that cannot be written must not keep the port
  // and the model from being made.
  IniFile = std::make_unique<TIniFile>(SettingsFilePath());
  CreationSettings settings(*IniFile);
  try {
    settings.VersionRule(kSettingsVersion);
  } catch (const IniWriteError& error) {
    Prompts().ShowError(this, QString::fromStdString(error.what()));
  }

  // The port: open the chosen device, then send the sixteen programs (they reach the device only
  // if it opened).
  if (!midi_service_) {
    own_midi_ = CreateSystemMidiOutService();
    midi_service_ = own_midi_.get();
  }
  midi_port_ = std::make_unique<TMidiPort>(*midi_service_);
  // Everything the program plays is kept from the first program change on, device or not.
  capture_ = std::make_unique<MidiCapture>();
  midi_port_->SetListener(capture_.get());
  export_ = new ExportCommand(this, *capture_);
  connect(export_, &ExportCommand::Finished, this, &TTambleMainForm::UpdateActions);
  settings.ReadPort(*midi_port_);

  // The model, on this window's client area.
  model_ = std::make_unique<NodeBond>(BackShape);
  model_->midi_port = midi_port_.get();
  model_->back_shape = BackShape;
  BackShape->SetModel(model_.get());

  // Parameters, the volume of all sixteen channels, colours; then the background and the frame.
  settings.ReadModel(*model_, *midi_port_);
  settings.ReadBackground(background_);

  if (settings.Failed()) Prompts().ShowError(this, settings.FailureMessage());
}

void TTambleMainForm::WriteClosingSettings() {
  // Every key of the closing goes into the file in one replacement: a write that fails, or a
  // closing cut short, leaves the file as it was.
  TIniFile& ini = *IniFile;
  ini.BeginWrites();
  try {
    SavePlacements();
    startup_.ShowParamDlg = ParamDlg && ParamDlg->isVisible();
    startup_.LastFile = DataFileName;
    SettingsPlaces places;
    places.port = midi_port_.get();
    places.model = model_.get();
    places.background = &background_;
    places.startup = &startup_;
    tamble::WriteClosingSettings(ini, places);
  } catch (...) {
    ini.CancelWrites();
    throw;
  }
  ini.CommitWrites();
}

}  // namespace tamble
