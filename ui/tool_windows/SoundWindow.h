// The sound window: the MIDI device, the instruments of the two string channels, pitch bend, volume,
// and the scale the notes are moved into with its key. It keeps no settings of its own: the device
// and instruments live in the port, the rest in the model, and every change goes there (and to the
// device) at once.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "ui/tool_windows/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

namespace tamble {

// The caption the device list shows for one of the program's own devices (the built-in
// synthesizer, the virtual port), in the interface's language; none for a device of the system,
// which keeps the name the system gives it.
std::optional<QString> OwnDeviceCaption(const std::string& device_name);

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
  QLabel* scale_label;     // "スケール"
  QComboBox* scale_list;   // item i stands for the scale Scale(i); item 0 is none
  QLabel* key_label;
  QComboBox* key_list;  // item k stands for the key k, C .. B; only with a scale

  // Fills the device list from the port's devices and both instrument lists. Runs once, from the
  // constructor.
  void FillLists();
  // Loads the selections, the check box and the volume from the port and the model. Runs at every
  // show.
  void LoadSelections();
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

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void RetranslateUi() override;

 private:
  // The device list's caption for a device of that name (none: the device gave no name).
  static QString DeviceCaption(const QVariant& device_name);
  // The widths across the window from what its captions need: as laid out when they fit; the
  // window grows only when a list or the slider would get too narrow.
  void LayOutWidths();
};

}  // namespace tamble
