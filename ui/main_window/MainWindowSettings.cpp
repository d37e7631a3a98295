// The main window's creation and the settings it reads then and writes when it closes; the clock's
// settings and the MIDI input.
#include "clock/ModelClock.h"
#include "model/Structure.h"
#include "settings/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/MidiBindingSettings.h"
#include "settings/ProgramSettings.h"
#include "sound/MidiCapture.h"
#include "sound/MidiInDevice.h"
#include "sound/MidiPort.h"
#include "sound/devices/SystemMidi.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/main_window/ExportCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/midi_learn/MidiControlInbox.h"
#include "ui/midi_learn/MidiLearn.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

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
  // A file far too large to be a settings file is left alone: the program runs on the defaults.
  if (settings_file_->TooLarge()) Prompts().ShowError(this, settings_file_->TooLargeMessage());

  // The port: open the chosen device, then send the sixteen programs (they reach the device only
  // if it opened).
  if (!midi_service_) {
    own_midi_ = CreateSystemMidiOutService();
    midi_service_ = own_midi_.get();
  }
  midi_port_ = std::make_unique<MidiPort>(*midi_service_);
  // Everything the program plays is kept from the first program change on, device or not.
  capture_clock_ = std::make_unique<TickCaptureClock>();
  capture_ = std::make_unique<MidiCapture>(capture_clock_.get());
  midi_port_->SetListener(capture_.get());
  export_ = new ExportCommand(this, *capture_);
  connect(export_, &ExportCommand::Finished, this, &MainWindow::UpdateActions);

  // The model, on this window's client area. Making it sends nothing.
  model_ = std::make_unique<Structure>(scene_view_);
  model_->midi_port = midi_port_.get();
  model_->surface = scene_view_;
  scene_view_->SetModel(model_.get());

  {
    auto edit = Edit();
    settings.ReadPort(edit.port());
    // Parameters, the volume of all sixteen channels, colours.
    settings.ReadModel(edit.model(), edit.port());
  }
  // Then the background and the frame, and the clock's settings, which the clock takes when it
  // first starts.
  settings.ReadBackground(background_);
  settings.ReadClock(clock_settings_);
  // The controls played from the MIDI input; messages reach them once an input opens.
  ReadMidiBindings(*settings_file_, midi_bindings_);
  control_inbox_ = new MidiControlInbox(this);
  midi_learn_ = new MidiLearn(midi_bindings_, *control_inbox_, this);

  // The ticks run on the clock's own thread, so that nothing the window does (a slow repaint, a
  // busy display, a dialog) holds up the simulation and its sound.
  clock_ = std::make_unique<ModelClock>(
      lock_, *midi_port_, [this](const ModelClock::TickInfo& info) { ClockTick(info); },
      [this] { SilenceAllStrings(); });
  // A large structure's repulsion runs on both cores, the second being the clock's helper; the
  // sums, and the music, stay the same.
  model_->LendHelper(&clock_->Helper());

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
    places.clock = &clock_settings_;
    tamble::WriteClosingSettings(ini, places);
    // Their own section, once a control is bound.
    WriteMidiBindings(ini, midi_bindings_);
  } catch (...) {
    ini.CancelWrites();
    throw;
  }
  ini.CommitWrites();
}

void MainWindow::ApplyClockSettings() {
  clock_->SetTempo(clock_settings_.tempo_centi);
  clock_->SetSendClock(clock_settings_.send_clock);
  clock_->SetFollowing(clock_settings_.follow_clock);
  if (!inputs_) {
    // The program's own devices come with the system's inputs; devices a test gave come with none
    // unless it gave inputs too.
    own_inputs_ = own_midi_ ? CreateSystemMidiInService() : std::make_unique<NoMidiInputs>();
    inputs_ = own_inputs_.get();
  }
  const std::string& name = clock_settings_.midi_input;
  if (!name.empty() && !OpenMidiInput(name)) {
    // The name stays the user's choice: the input is found again when it is back.
    Prompts().ShowMessage(this,
                          tr("MIDI入力「%1」が見つかりません。MIDI入力なしで始めます。")
                              .arg(OwnInputCaption(name).value_or(QString::fromStdString(name))));
  }
}

bool MainWindow::OpenMidiInput(const std::string& name) {
  midi_input_.reset();
  if (name.empty() || !inputs_) return name.empty();
  ModelClock* clock = clock_.get();
  MidiControlInbox* controls = control_inbox_;
  std::unique_ptr<MidiInput> input;
  // The clock takes its own messages, the controls theirs; neither ever waits.
  const int result = inputs_->OpenInput(
      name,
      [clock, controls](const uint8_t* bytes, size_t size) {
        clock->Receive(bytes, size);
        controls->Push(bytes, size);
      },
      &input);
  if (result != kMidiOk) return false;
  midi_input_ = std::move(input);
  return true;
}

std::vector<std::string> MainWindow::MidiInputNames() {
  return inputs_ ? inputs_->InputNames() : std::vector<std::string>();
}

bool MainWindow::ChooseMidiInput(const std::string& name) {
  // An input the user picked but that does not open is not kept: the choice is none.
  const bool opened = OpenMidiInput(name);
  clock_settings_.midi_input = opened ? name : std::string();
  return opened;
}

void MainWindow::SetTempo(int tempo_centi) {
  clock_settings_.tempo_centi = tempo_centi;
  clock_->SetTempo(tempo_centi);
}

void MainWindow::SetSendClock(bool on) {
  clock_settings_.send_clock = on;
  clock_->SetSendClock(on);
}

void MainWindow::SetFollowClock(bool on) {
  clock_settings_.follow_clock = on;
  clock_->SetFollowing(on);
}

ModelClock::FollowerStatus MainWindow::IncomingClock() { return clock_->Follower(); }

void MainWindow::MidiDeviceChanging() { clock_->SendStopIfStarted(); }

void MainWindow::MidiDeviceChanged() { clock_->OutputChanged(); }

}  // namespace tamble
