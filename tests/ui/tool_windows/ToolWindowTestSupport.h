// The main window as the dialogs see it, for dialog tests: a real model on a fake window, a real port
// on a recording MIDI service, and a log of the repaints asked for.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <cstdint>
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

  ModelLock lock;
  Scene scene;
  MidiRecorder recorder;
  MidiPort port;
  BackgroundState background;
  Colour window_colour = 0;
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
