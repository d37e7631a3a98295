// The sound window: the MIDI device, the instruments of the two string channels, pitch bend, volume,
// the scale the notes are moved into with its key, and playing in time with other programs: the
// tempo, sending MIDI clock, the MIDI input and following its clock. It keeps no settings of its
// own: the device and instruments live in the port, the scale and sound in the model, the clock's
// settings with the main window, and every change goes there (and to the device) at once.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "ui/tool_windows/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QTimer;
class QGroupBox;
class QLabel;
class QSlider;

namespace tamble {

// The caption the device list shows for one of the program's own devices (the built-in
// synthesizer, the virtual port), in the interface's language; none for a device of the system,
// which keeps the name the system gives it.
std::optional<QString> OwnDeviceCaption(const std::string& device_name);
// The same for the program's own MIDI input (the virtual input).
std::optional<QString> OwnInputCaption(const std::string& input_name);

class SoundWindow : public ToolWindow {
  Q_OBJECT

 public:
  explicit SoundWindow(MainWindowAccess& main, QWidget* parent = nullptr);

  QLabel* device_label;
  QComboBox* device_list;  // item d stands for device d; built once, at creation
  QGroupBox* instruments_group;
  QLabel* long_instrument_label;
  QComboBox* long_instrument_list;  // "Tag" 0: the program of the stretched strings (channel 0)
  QLabel* short_instrument_label;
  QComboBox* short_instrument_list;  // "Tag" 1: the program of the compressed strings (channel 1)
  QCheckBox* pitch_bend_box;         // "ひょろひょろ": pitch bend
  QLabel* volume_label;
  QLabel* volume_value_label;
  QSlider* volume_slider;  // volume 0..127
  QLabel* scale_label;     // "スケール(&S)"
  QComboBox* scale_list;   // item i stands for the scale Scale(i); item 0 is none
  QLabel* key_label;
  QComboBox* key_list;        // item k stands for the key k, C .. B; only with a scale
  QLabel* tempo_label;        // "テンポ"
  QDoubleSpinBox* tempo_box;  // beats per minute, 20.00 .. 300.00; off while following
  QCheckBox* send_clock_box;  // "MIDIクロックを送る"
  QLabel* input_label;        // "MIDI入力"
  // Item 0 is none; then the inputs present when the window was last shown, each item holding the
  // input's own name.
  QComboBox* input_list;
  QCheckBox* follow_box;       // "外部クロックに従う"
  QLabel* clock_status_label;  // while following: the incoming tempo, or that it waits

  // Fills the device list from the port's devices and both instrument lists. Runs once, from the
  // constructor.
  void FillLists();
  // Loads the selections, the check boxes, the volume and the tempo from the port, the model and
  // the clock's settings; lists the MIDI inputs present. Runs at every show.
  void LoadSelections();
  void LoadClockSelections();
  // The user picked a device: close the port, switch, reopen, and send every channel's program and
  // the volume again.
  void DeviceChosen();
  // The user picked an instrument: program change on the channel of the sender's "Tag".
  void InstrumentChosen(QObject* sender);
  // Pitch bend on (1) or off (0); nothing is sent now.
  void PitchBendToggled();
  // Volume from the slider, to the label and to all sixteen channels.
  void VolumeMoved();
  // The scale or the key picked: the model's from the next note on.
  void ScaleChosen();
  void KeyChosen();
  // The tempo set: the clock's from the next tick on.
  void TempoSet();
  // Sending MIDI clock, and following the input's, on or off.
  void SendClockToggled();
  void FollowToggled();
  // The user picked an input: it opens in place of the one open (a message when it does not).
  void InputChosen();
  // The incoming clock as it stands: its tempo, or that none comes.
  void ShowClockStatus();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void RetranslateUi() override;

 private:
  // The device list's caption for a device of that name (none: the device gave no name).
  static QString DeviceCaption(const QVariant& device_name);
  // The inputs present, with `chosen` (an input's own name) selected when it is among them.
  void FillInputs(const std::string& chosen);
  // What depends on following: the tempo is the other clock's, and its status shows.
  void ShowFollowing(bool following);
  // The widths across the window from what its captions need: as laid out when they fit; the
  // window grows only when a list or the slider would get too narrow.
  void LayOutWidths();

  QTimer* status_timer_;  // refreshes the clock's status while following and shown
};

}  // namespace tamble
