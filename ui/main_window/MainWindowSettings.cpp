// The main window's creation and the settings it reads then and writes when it closes.
#include "clock/ModelClock.h"
#include "model/Structure.h"
#include "settings/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "sound/devices/SystemMidi.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/main_window/ExportCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/tool_windows/ParameterWindow.h"

namespace tamble {

void MainWindow::SetUpModelAndPort() {
  // The picture: none yet.
  background_ = BackgroundState();

  // The settings file and its version rule. A file that cannot be written must not keep the port
  // and the model from being made.
  settings_file_ = std::make_unique<IniFile>(SettingsFilePath());
  CreationSettings settings(*settings_file_);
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
  midi_port_ = std::make_unique<MidiPort>(*midi_service_);
  // Everything the program plays is kept from the first program change on, device or not.
  capture_ = std::make_unique<MidiCapture>();
  midi_port_->SetListener(capture_.get());
  export_ = new ExportCommand(this, *capture_);
  connect(export_, &ExportCommand::Finished, this, &MainWindow::UpdateActions);

  // The model, on this window's client area. Making it sends nothing.
  model_ = std::make_unique<Structure>(scene_view_);
  model_->midi_port = midi_port_.get();
  model_->surface = scene_view_;
  // A large structure's repulsion runs on both cores; the sums, and the music, stay the same.
  model_->LendHelper(&clock_->Helper());
  scene_view_->SetModel(model_.get());

  {
    auto edit = Edit();
    settings.ReadPort(edit.port());
    // Parameters, the volume of all sixteen channels, colours.
    settings.ReadModel(edit.model(), edit.port());
  }
  // Then the background and the frame.
  settings.ReadBackground(background_);

  if (settings.Failed()) Prompts().ShowError(this, settings.FailureMessage());
}

void MainWindow::WriteClosingSettings() {
  // Every key of the closing goes into the file in one replacement: a write that fails, or a
  // closing cut short, leaves the file as it was.
  IniFile& ini = *settings_file_;
  ini.BeginWrites();
  try {
    SavePlacements();
    startup_.ShowParamDlg = parameter_window_ && parameter_window_->isVisible();
    startup_.LastFile = model_file_;
    auto edit = Edit();
    SettingsPlaces places;
    places.port = &edit.port();
    places.model = &edit.model();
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
