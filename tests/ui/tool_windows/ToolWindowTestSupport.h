// The main window as the dialogs see it, for dialog tests: a real model on a fake window, a real port
// on a recording MIDI service, and a log of the repaints asked for.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "clock/ModelLock.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/helpers/ShownTexts.h"
#include "tests/model/ModelTestSupport.h"
#include "ui/tool_windows/MainWindowAccess.h"

namespace tamble::testing {

class FakeMainWindow : public MainWindowAccess {
 public:
  // A large window, so that nothing the tests move reaches a wall.
  FakeMainWindow() : scene(4000, 4000), port(recorder) { scene.model.midi_port = &port; }

  ModelEdit Edit() override { return ModelEdit(lock, scene.model, port); }
  std::unique_ptr<MidiOutput> OpenMidiDevice(int id) override { return port.OpenDevice(id); }
  BackgroundState& Background() override { return background; }
  // Logged in the same list as the model's own repaints, so that their order shows.
  void RepaintBackground() override { scene.host.log.push_back("background"); }
  void SetWindowColour(Colour colour) override { window_colour = colour; }
  // The clock's settings, kept here; the inputs offered, and those that do not open.
  ClockSettings ClockChoices() override { return clock; }
  void SetTempo(int tempo_centi) override { clock.tempo_centi = tempo_centi; }
  void SetSendClock(bool on) override { clock.send_clock = on; }
  void SetFollowClock(bool on) override { clock.follow_clock = on; }
  std::vector<std::string> MidiInputNames() override { return inputs; }
  bool ChooseMidiInput(const std::string& name) override {
    chosen_inputs.push_back(name);
    input_open = !name.empty() && refused_input != name;
    clock.midi_input = input_open ? name : std::string();
    return name.empty() || input_open;
  }
  bool MidiInputOpen() const override { return input_open; }
  ModelClock::FollowerStatus IncomingClock() override { return incoming; }
  void MidiDeviceChanging() override { device_changes.push_back("changing"); }
  void MidiDeviceChanged() override { device_changes.push_back("changed"); }

  ModelLock lock;
  Scene scene;
  MidiRecorder recorder;
  MidiPort port;
  BackgroundState background;
  Colour window_colour = 0;
  ClockSettings clock;
  std::vector<std::string> inputs;         // what MidiInputNames offers
  std::string refused_input;               // an input that does not open
  bool input_open = false;                 // the input clock.midi_input names is open
  std::vector<std::string> chosen_inputs;  // every ChooseMidiInput, in order
  ModelClock::FollowerStatus incoming;
  std::vector<std::string> device_changes;  // MidiDeviceChanging and MidiDeviceChanged, in order
};

using Bytes = std::vector<uint8_t>;

// The texts under `root` that do not fit their place, by text: the fixed layouts must hold their
// labels, buttons, check boxes and group titles in the fonts this machine has.
inline QStringList ClippedLabels(const QWidget* root) { return ClippedTexts(root); }

// Picks item `index` of a drop-down list the way a user does: opens the list, moves to the item
// and presses Enter.
inline void PickItem(QComboBox* list, int index) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  QVERIFY(QTest::qWaitForWindowExposed(view->window()));
  view->setCurrentIndex(list->model()->index(index, 0));
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_VERIFY(!view->window()->isVisible());
}

}  // namespace tamble::testing

Q_DECLARE_METATYPE(tamble::testing::Bytes)
