// The sound window on a recording MIDI service: what it lists, selects and sends.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <memory>

#include "model/Scale.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/VirtualMidiPort.h"
#include "tests/helpers/LanguageScope.h"
#include "tests/helpers/ScriptedPrompts.h"
#include "tests/ui/tool_windows/ToolWindowTestSupport.h"
#include "ui/tool_windows/SoundWindow.h"

using tamble::MidiRecorder;
using tamble::SoundWindow;
using tamble::testing::Bytes;
using tamble::testing::FakeMainWindow;
using tamble::testing::PickItem;

namespace {

// The room a drop-down list's box gives its text, as the style lays it out.
int EditFieldWidth(const QComboBox& list) {
  // QComboBox keeps its own initStyleOption protected, so the option is filled in by hand with
  // what the edit field's place depends on: the widget's rectangle and state, and that the box
  // cannot be edited.
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = false;
  return list.style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list)
      .width();
}

// The state the main window leaves at start-up with the settings' defaults: device 0 open, the
// stretched strings on Vibraphone (11), the compressed ones on Syn. Bass2 (39), volume 90.
void StartUp(FakeMainWindow& main) {
  main.port.device_id = 0;
  main.port.Open();
  // The remaining fourteen entries are zero-initialised, so channels 2 to 15 get program 0.
  // PickingTheCurrentDeviceReopensItAndSendsEveryChannel counts on that.
  int programs[16] = {11, 39};
  for (int ch = 0; ch < 16; ++ch) main.port.ProgramChange(ch, programs[ch]);
  // The volume goes into the model without the window taking part, so the window has something to
  // pick up at its first show.
  main.scene.model.Volume = 90;
  // The log is emptied last, so what a test finds in it later was caused by the window or by the
  // test itself.
  main.recorder.events.clear();
}

// A MIDI control change: the status byte 0xB0 plus the channel, controller 7 for channel volume,
// then the value. Channel 3 at volume 90 is B3 07 5A.
Bytes VolumeMessage(int channel, int volume) {
  return {static_cast<uint8_t>(0xB0 + channel), 7, static_cast<uint8_t>(volume)};
}

// The messages run from channel 0 to 15, and comparing with this list checks their order and
// number as well as their content.
std::vector<Bytes> VolumeOnAllChannels(int volume) {
  std::vector<Bytes> messages;
  for (int ch = 0; ch < 16; ++ch) messages.push_back(VolumeMessage(ch, volume));
  return messages;
}

}  // namespace

// Each test builds a FakeMainWindow with a recording MIDI service, brings it to the start-up
// state, opens a SoundWindow on it, and then compares the controls, the port, the model and the
// recorded messages. Many tests clear the log after the show, because the first show sends the
// volume on 16 channels and would hide what the tested action sends.
class SoundWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheDefaultsAndSendsOnlyTheVolume();
  void PickingAnInstrumentSendsItsProgram_data();
  void PickingAnInstrumentSendsItsProgram();
  void PickingTheCurrentDeviceReopensItAndSendsEveryChannel();
  void PickingADeviceThatDoesNotOpenStaysSilent();
  void ListsEveryDeviceByName_data();
  void ListsEveryDeviceByName();
  void SelectsTheDeviceInUse_data();
  void SelectsTheDeviceInUse();
  void MovingTheSliderSetsTheVolumeEverywhere();
  void ShowingAgainResendsNothingWhenTheVolumeIsUnchanged();
  void TheDeviceListDropsDownWideEnoughForEveryName_data();
  void TheDeviceListDropsDownWideEnoughForEveryName();
  void LooksAsLaidOut();
  void LayoutHoldsInEitherLanguage_data();
  void LayoutHoldsInEitherLanguage();
  void TheCheckBoxFollowsPitchBend_data();
  void TheCheckBoxFollowsPitchBend();
  void UncheckingSendsNothing();
  void MouseMovesOverTheWindowStopTheHoverBrake();
  void TheScaleAndItsKeyGoToTheModelAndBack();
  void TheClockControlsShowAndSetTheClockSettings();
  void TheInputListReadsAGoneInputAsNoneAndSaysWhenOneDoesNotOpen();
  void FollowingShowsTheIncomingClockOrThatItWaits_data();
  void FollowingShowsTheIncomingClockOrThatItWaits();
  void ADeviceChangeStopsTheClockOnTheOldDeviceAndStartsItOnTheNew();
};

void SoundWindowTest::ShowsTheDefaultsAndSendsOnlyTheVolume() {
  FakeMainWindow main;
  StartUp(main);
  SoundWindow dlg(main);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("サウンド設定"));
  QCOMPARE(dlg.volume_value_label->text(), QStringLiteral("0"));  // until first shown
  QVERIFY(main.recorder.events.empty());                          // creating sends nothing

  // The lists and the slider take their values at the show: up to here the volume label still
  // reads 0 and the log is empty.
  dlg.show();
  QCOMPARE(dlg.device_list->currentText(), QStringLiteral("Recorder"));
  QCOMPARE(dlg.long_instrument_list->currentText(), QStringLiteral("Vibraphone"));
  QCOMPARE(dlg.short_instrument_list->currentText(), QStringLiteral("Syn. Bass2"));
  QCOMPARE(dlg.long_instrument_list->count(), 128);
  QCOMPARE(dlg.short_instrument_list->itemText(127), QStringLiteral("Gunshot"));
  QCOMPARE(dlg.volume_value_label->text(), QStringLiteral("90"));
  QCOMPARE(dlg.volume_slider->value(), 90);
  QVERIFY(!dlg.pitch_bend_box->isChecked());
  // Selecting the lists from code sends no program; the slider moving from 0 to 90 sends the
  // volume, which the port already had.
  QCOMPARE(main.recorder.Messages(), VolumeOnAllChannels(90));
  QCOMPARE(main.scene.model.Volume, 90);
  QCOMPARE(main.port.programs[0], 11);
  QCOMPARE(main.port.programs[1], 39);
}

// The tag is the MIDI channel: the upper list sets channel 0 and the lower one channel 1. A
// program change is 0xC0 plus the channel, then the program, so Shakuhach, 77, on channel 1 is C1
// 4D.
void SoundWindowTest::PickingAnInstrumentSendsItsProgram_data() {
  QTest::addColumn<int>("tag");
  QTest::addColumn<int>("program");
  QTest::addColumn<QString>("name");
  QTest::addColumn<Bytes>("message");
  // "Vibraphone" is already chosen: picking it again sends it again.
  QTest::newRow("upper Vibraphone") << 0 << 11 << "Vibraphone" << Bytes{0xC0, 0x0B};
  QTest::newRow("lower Grand Pf") << 1 << 0 << "Grand Pf" << Bytes{0xC1, 0x00};
  QTest::newRow("upper Gunshot") << 0 << 127 << "Gunshot" << Bytes{0xC0, 0x7F};
  QTest::newRow("lower Shakuhach") << 1 << 77 << "Shakuhach" << Bytes{0xC1, 0x4D};
}

void SoundWindowTest::PickingAnInstrumentSendsItsProgram() {
  QFETCH(int, tag);
  QFETCH(int, program);
  QFETCH(QString, name);
  QFETCH(Bytes, message);
  FakeMainWindow main;
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  // Drops the volume messages the show sent, so that the single program change can be compared
  // with the whole log.
  main.recorder.events.clear();

  QComboBox* list = tag == 0 ? dlg.long_instrument_list : dlg.short_instrument_list;
  QCOMPARE(list->property("Tag").toInt(), tag);
  PickItem(list, program);
  QCOMPARE(list->currentText(), name);
  // The whole log is compared: one pick sends exactly one message, on its own channel, and nothing
  // for the other list.
  QCOMPARE(main.recorder.Messages(), std::vector<Bytes>{message});
  QCOMPARE(main.port.programs[tag], program);
}

void SoundWindowTest::PickingTheCurrentDeviceReopensItAndSendsEveryChannel() {
  FakeMainWindow main;
  main.recorder.device_names = {"First", "Second"};
  StartUp(main);
  // Channel 5 has no list in the window. Giving it a program shows that reopening a device
  // restores the port's channels and not just the two the window offers.
  main.port.ProgramChange(5, 100);
  SoundWindow dlg(main);
  dlg.show();
  main.recorder.events.clear();

  PickItem(dlg.device_list, 0);

  using Event = MidiRecorder::Event;
  // A reference and not a copy: clearing the recorder's log further down empties it too, so the
  // checks on the first pick have to come before that.
  const std::vector<Event>& events = main.recorder.events;
  // 16 all-notes-off, the close, the open, then program and volume on each channel.
  QCOMPARE(events.size(), size_t(16 + 1 + 1 + 32));
  for (int ch = 0; ch < 16; ++ch) {
    QCOMPARE(events[ch].kind, Event::kMessage);
    // A packed message holds the status in the low byte, the controller above it and the value
    // above that. Controller 123 is all notes off, with value 0: channel 2 gives 0x7BB2.
    QCOMPARE(events[ch].packed, uint32_t(0xB0 + ch) | 123u << 8);
  }
  // The notes must be silenced before the close, since nothing more reaches the device after it
  // and a sounding note could hang.
  QCOMPARE(events[16].kind, Event::kClose);
  QCOMPARE(events[17].kind, Event::kOpen);
  QCOMPARE(events[17].device, 0);
  for (int ch = 0; ch < 16; ++ch) {
    const uint32_t program = ch == 0 ? 11 : ch == 1 ? 39 : ch == 5 ? 100 : 0;
    // Each channel takes two entries after the first 18, the program and then the volume: channel
    // 5 has its program at 28 and its volume at 29.
    QCOMPARE(events[18 + 2 * ch].packed, uint32_t(0xC0 + ch) | program << 8);
    QCOMPARE(events[19 + 2 * ch].packed, uint32_t(0xB0 + ch) | 7u << 8 | 90u << 16);
  }
  QCOMPARE(main.recorder.OpenCount(), 1);

  // Picking the other device moves the port there.
  main.recorder.events.clear();
  PickItem(dlg.device_list, 1);
  QCOMPARE(main.port.device_id, 1);
  QVERIFY(main.port.IsOpen());
  // The order is the same as for the first pick, 16 all-notes-off and the close, so the open is
  // again entry 17, now for device 1.
  QCOMPARE(main.recorder.events[17].device, 1);
  QCOMPARE(main.recorder.OpenCount(), 1);
}

void SoundWindowTest::PickingADeviceThatDoesNotOpenStaysSilent() {
  FakeMainWindow main;
  main.recorder.device_names = {"Free", "Busy"};
  // Device 1 is listed like the other but fails when opened, as a port in use by another program
  // would.
  main.recorder.refuse_open = {1};
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  main.recorder.events.clear();

  PickItem(dlg.device_list, 1);
  // The port keeps the number of the device that was picked although it is not open, so the choice
  // itself is not undone.
  QCOMPARE(main.port.device_id, 1);
  QVERIFY(!main.port.IsOpen());
  // Only the old device's all-notes-off and its close; the 32 messages are dropped.
  QCOMPARE(main.recorder.Messages().size(), size_t(16));
  // The close is the last event: the refused open adds nothing after it, and no program or volume
  // follows.
  QCOMPARE(main.recorder.events.back().kind, MidiRecorder::Event::kClose);
  // The instruments still change, and are remembered for the settings and the next device.
  PickItem(dlg.long_instrument_list, 24);
  // The port stores the program even while closed, and the unchanged count of 16 messages below
  // shows that nothing was sent.
  QCOMPARE(main.port.programs[0], 24);
  QCOMPARE(main.recorder.Messages().size(), size_t(16));
}

void SoundWindowTest::ListsEveryDeviceByName_data() {
  QTest::addColumn<QStringList>("devices");
  QTest::addColumn<QList<int>>("unnamed");
  QTest::addColumn<QStringList>("items");
  QTest::newRow("none") << QStringList{} << QList<int>{} << QStringList{};
  QTest::newRow("one") << QStringList{"Synth"} << QList<int>{} << QStringList{"Synth"};
  QTest::newRow("a name that cannot be read keeps its place")
      << QStringList{"A", "B", "C"} << QList<int>{1} << QStringList{"A", "<none>", "C"};
  QTest::newRow("non-ASCII name") << QStringList{"シンセ 1"} << QList<int>{}
                                  << QStringList{"シンセ 1"};
}

void SoundWindowTest::ListsEveryDeviceByName() {
  QFETCH(QStringList, devices);
  QFETCH(QList<int>, unnamed);
  QFETCH(QStringList, items);
  FakeMainWindow main;
  main.recorder.device_names.clear();
  // Qt's toStdString gives UTF-8, so the row with the Japanese name checks that the window reads
  // device names in that encoding.
  for (const QString& name : devices) main.recorder.device_names.push_back(name.toStdString());
  for (int index : unnamed) main.recorder.unnamed.insert(static_cast<unsigned>(index));
  StartUp(main);
  SoundWindow dlg(main);
  QStringList listed;
  // The list is read before the window is shown, so it must be filled when the window is made.
  for (int i = 0; i < dlg.device_list->count(); ++i) {
    listed << dlg.device_list->itemText(i);
  }
  QCOMPARE(listed, items);
  // The instrument lists work without any device.
  dlg.show();
  // Matters most for the row without devices: the lower list still has to set channel 1's program
  // with no port open.
  PickItem(dlg.short_instrument_list, 3);
  QCOMPARE(main.port.programs[1], 3);
}

void SoundWindowTest::SelectsTheDeviceInUse_data() {
  QTest::addColumn<int>("device_id");
  QTest::addColumn<int>("selected");
  QTest::newRow("first") << 0 << 0;
  QTest::newRow("last") << 2 << 2;
  QTest::newRow("the system's default") << -1 << -1;
  // Three devices have the numbers 0 to 2, so 3 no longer exists. The list shows no selection, as
  // it does for -1.
  QTest::newRow("gone since the settings were written") << 3 << -1;
}

void SoundWindowTest::SelectsTheDeviceInUse() {
  QFETCH(int, device_id);
  QFETCH(int, selected);
  FakeMainWindow main;
  main.recorder.device_names = {"A", "B", "C"};
  StartUp(main);
  // Set after StartUp, which opened device 0. Just the number changes here, and that number is
  // what the list goes by.
  main.port.device_id = device_id;
  SoundWindow dlg(main);
  dlg.show();
  QCOMPARE(dlg.device_list->currentIndex(), selected);
  // Showing must not write the list's -1 back, or a device that is unplugged for a while would be
  // lost from the settings.
  QCOMPARE(main.port.device_id, device_id);
}

void SoundWindowTest::MovingTheSliderSetsTheVolumeEverywhere() {
  FakeMainWindow main;
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  main.recorder.events.clear();

  // The key goes through the slider's own handling, as a user's would, while setValue below moves
  // it from code. Both must have the same effect, unlike the lists, where a selection made from
  // code sends nothing.
  QTest::keyClick(dlg.volume_slider, Qt::Key_End);  // the user moves it to 127
  QCOMPARE(main.scene.model.Volume, 127);
  QCOMPARE(main.recorder.Messages(), VolumeOnAllChannels(127));

  main.recorder.events.clear();
  dlg.volume_slider->setValue(100);
  QCOMPARE(main.scene.model.Volume, 100);
  // The label, the model and the 16 channels are checked after the same move, since all three have
  // to follow the slider together.
  QCOMPARE(dlg.volume_value_label->text(), QStringLiteral("100"));
  QCOMPARE(main.recorder.Messages(), VolumeOnAllChannels(100));
}

void SoundWindowTest::LooksAsLaidOut() {
  FakeMainWindow main;
  main.recorder.device_names = {"A MIDI device with a name far too long for its list"};
  StartUp(main);
  main.scene.model.Volume = 127;  // the widest volume
  SoundWindow dlg(main);
  QVERIFY(dlg.windowFlags().testFlag(Qt::Tool));
  // Above the main window as its tool window, not above every window on the desktop.
  QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(dlg.HelpContext(), 3);
  // As laid out, and taller by the scale and its key below the volume, and by the clock's controls
  // below them.
  QCOMPARE(dlg.size(), QSize(214, 407));
  // The window is fixed in both directions, unlike the parameter window, whose height can be
  // changed.
  QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
  dlg.show();
  QVERIFY(dlg.rect().contains(dlg.childrenRect()));
  QVERIFY2(tamble::testing::ClippedLabels(&dlg).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&dlg).join(", ")));
  // The longest scale name shows whole.
  dlg.scale_list->setCurrentIndex(int(tamble::Scale::kMajorPentatonic));
  QVERIFY(dlg.scale_list->sizeHint().width() <= dlg.scale_list->width());
  QCOMPARE(dlg.volume_slider->tickInterval(), 16);
  QCOMPARE(dlg.volume_slider->tickPosition(), QSlider::TicksAbove);
  QCOMPARE(dlg.volume_slider->maximum(), 127);
  QVERIFY(!dlg.device_list->isEditable());
}

void SoundWindowTest::LayoutHoldsInEitherLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("synthesizer");  // how the list names the built-in synthesizer
  QTest::newRow("ja") << "ja" << QString::fromUtf8(tamble::kBuiltInSynthName);
  QTest::newRow("en") << "en"
                      << "Built-in synthesizer (FluidSynth)";
}

// The window keeps its laid-out size in either language, every caption fits, the program's own
// devices are named in the interface's language (the system's as the system names them), and a
// change of language while the window is open gives what a fresh start in it would.
void SoundWindowTest::LayoutHoldsInEitherLanguage() {
  QFETCH(QString, language);
  QFETCH(QString, synthesizer);
  FakeMainWindow main;
  // The program's own devices stand first and last with a system port between them, so a
  // translation that went by position or touched the wrong names would show.
  main.recorder.device_names = {tamble::kBuiltInSynthName, "Midi Through Port-0",
                                tamble::kVirtualPortName};
  StartUp(main);
  main.scene.model.Volume = 127;
  SoundWindow before(main);
  // `before` was made ahead of this line, in Japanese, and has to follow the change. `dlg` is made
  // after it and stands for a fresh start in the language.
  const tamble::testing::LanguageScope scope(tamble::testing::LanguageOfRow(language));
  SoundWindow dlg(main);
  for (SoundWindow* window : {&dlg, &before}) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  // As laid out, or wider by what the built-in synthesizer's name needs to show whole.
  QVERIFY(dlg.width() >= 214);
  QCOMPARE(dlg.height(), 407);
  QVERIFY(dlg.rect().contains(dlg.childrenRect()));
  QVERIFY(dlg.instruments_group->rect().contains(dlg.instruments_group->childrenRect()));
  // As laid out the list starts at x 8 and is 196 wide, so its right() is 203, which is 11 less
  // than the window's 214. A wider window must keep those 11 pixels, so the added width goes to
  // the list.
  QCOMPARE(dlg.width() - dlg.device_list->geometry().right(), 214 - 203);
  // Just the program's own two devices, at 0 and 2, have to show whole in the closed box. The
  // system's names can be of any length and do not widen it.
  for (int item : {0, 2}) {
    dlg.device_list->setCurrentIndex(item);
    const QString text = dlg.device_list->currentText();
    QVERIFY2(EditFieldWidth(*dlg.device_list) >=
                 dlg.device_list->fontMetrics().horizontalAdvance(text) + 2,
             qPrintable(text));
  }
  // The loop left `dlg` on the last device. Both windows are put on the same one, or their shown
  // texts would differ for a reason that has nothing to do with the language.
  dlg.device_list->setCurrentIndex(0);
  before.device_list->setCurrentIndex(0);
  QVERIFY2(tamble::testing::ClippedLabels(&dlg).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&dlg).join(", ")));
  QCOMPARE(dlg.device_list->itemText(0), synthesizer);
  QCOMPARE(dlg.device_list->itemText(1), QStringLiteral("Midi Through Port-0"));
  QCOMPARE(dlg.device_list->itemText(2), language == "ja"
                                             ? QString::fromUtf8(tamble::kVirtualPortName)
                                             : QStringLiteral("Virtual MIDI port (Tamble)"));
  QCOMPARE(tamble::testing::ShownTexts(before), tamble::testing::ShownTexts(dlg));
  QCOMPARE(tamble::testing::Geometries(before), tamble::testing::Geometries(dlg));
  if (language == "en") {
    for (const QString& text : tamble::testing::ShownTexts(dlg)) {
      QVERIFY2(!tamble::testing::HasJapanese(text), qPrintable(text));
    }
  }
}

void SoundWindowTest::ShowingAgainResendsNothingWhenTheVolumeIsUnchanged() {
  FakeMainWindow main;
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  dlg.hide();
  main.recorder.events.clear();
  dlg.show();
  // The slider already stands at 90, so setting it again is no change and its handler does not
  // run.
  QVERIFY(main.recorder.events.empty());

  // A volume beyond the slider's range is clamped and written back when the slider moves.
  dlg.hide();
  // 200 is beyond the slider's maximum of 127. The slider moves from 90 to 127, and that move
  // writes 127 to the model and sends it on the 16 channels.
  main.scene.model.Volume = 200;
  dlg.show();
  QCOMPARE(dlg.volume_slider->value(), 127);
  QCOMPARE(main.scene.model.Volume, 127);
  QCOMPARE(dlg.volume_value_label->text(), QStringLiteral("127"));
  QCOMPARE(main.recorder.Messages(), VolumeOnAllChannels(127));
}

// In every style: some widen a list that drops down by themselves, others (Windows) do not.
void SoundWindowTest::TheDeviceListDropsDownWideEnoughForEveryName_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<QStringList>("names");
  QStringList many;
  // With more names than fit at once the list gets a vertical scroll bar, which takes width from
  // the names; the row with these fourteen ports covers that.
  for (int i = 0; i < 14; ++i) {
    many << QStringLiteral("ALSA: Some USB MIDI Interface Port %1").arg(i);
  }
  for (const char* style : {"Fusion", "Windows"}) {
    QTest::addRow("%s: the program's own devices", style)
        << style << QStringList{"内蔵シンセサイザー (FluidSynth)", "仮想MIDIポート (Tamble)"};
    QTest::addRow("%s: a long port name", style)
        << style
        << QStringList{"内蔵シンセサイザー (FluidSynth)",
                       "ALSA: Midi Through:Midi Through Port-0 14:0 with a name far too long"};
    QTest::addRow("%s: more devices than the list shows at once", style) << style << many;
  }
}

void SoundWindowTest::TheDeviceListDropsDownWideEnoughForEveryName() {
  QFETCH(QString, style);
  QFETCH(QStringList, names);
  QStyle* previous_style = QApplication::style();
  // The name is kept and not the pointer, because setStyle deletes the application's previous
  // style.
  const QString previous = previous_style ? previous_style->name() : QString();
  QApplication::setStyle(style);
  // The guard restores the style even when a failed check returns early. It is declared before the
  // windows, so it runs after they are destroyed.
  auto restore = qScopeGuard([&] { QApplication::setStyle(previous); });
  FakeMainWindow main;
  main.recorder.device_names.clear();
  for (const QString& name : names) main.recorder.device_names.push_back(name.toStdString());
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QComboBox* list = dlg.device_list;
  // Remembered before the list drops down, to show later that widening the popup did not widen the
  // box.
  const QRect box = list->geometry();
  list->showPopup();
  QAbstractItemView* view = list->view();
  // The popup is a window of its own, and its widths are settled once it is on screen, so the test
  // waits for that before measuring.
  QVERIFY(QTest::qWaitForWindowExposed(view->window()));
  // Every name fits the list that dropped down, in full.
  QVERIFY2(view->viewport()->width() >= view->sizeHintForColumn(0),
           qPrintable(QStringLiteral("%1 < %2")
                          .arg(view->viewport()->width())
                          .arg(view->sizeHintForColumn(0))));
  for (int i = 0; i < list->count(); ++i) {
    // Two measures are taken: above, the column's size hint against the visible area; here, each
    // item's own rectangle against its text, which must be strictly narrower.
    const QString text = list->itemText(i);
    QVERIFY2(view->visualRect(list->model()->index(i, 0)).width() >
                 view->fontMetrics().horizontalAdvance(text),
             qPrintable(text));
  }
  list->hidePopup();
  // The box itself keeps its place, as wide as laid out or as the program's own devices' names
  // need, whatever the system's ports are called; a name it cannot show in full is its tip.
  QCOMPARE(list->geometry(), box);
  QCOMPARE(box.topLeft(), QPoint(8, 17));
  QCOMPARE(box.height(), 21);
  QVERIFY(box.width() >= 196);
  // Without the built-in synthesizer among the names nothing may widen the box beyond its laid-out
  // 196 pixels, however long the ports' names are.
  if (!names.contains(QString::fromUtf8(tamble::kBuiltInSynthName))) QCOMPARE(box.width(), 196);
  QVERIFY(box.width() < 300);
  QCOMPARE(list->toolTip(), list->currentText());
}

void SoundWindowTest::TheCheckBoxFollowsPitchBend_data() {
  QTest::addColumn<int>("pitch_bend");
  QTest::addColumn<bool>("checked");
  QTest::newRow("on") << 1 << true;
  QTest::newRow("off") << 0 << false;
  // Just the value 1 counts as on. Other numbers can come from the settings, and 2 and -1 stand
  // for those above and below.
  QTest::newRow("2 from the settings") << 2 << false;
  QTest::newRow("-1 from the settings") << -1 << false;
}

void SoundWindowTest::TheCheckBoxFollowsPitchBend() {
  QFETCH(int, pitch_bend);
  QFETCH(bool, checked);
  FakeMainWindow main;
  StartUp(main);
  main.scene.model.pitch_bend = pitch_bend;
  SoundWindow dlg(main);
  dlg.show();
  QCOMPARE(dlg.pitch_bend_box->isChecked(), checked);
  // Showing leaves the setting as it was; a value other than 1 plays no bend.
  QCOMPARE(main.scene.model.pitch_bend, pitch_bend);
}

void SoundWindowTest::UncheckingSendsNothing() {
  FakeMainWindow main;
  StartUp(main);
  main.scene.model.pitch_bend = 1;
  SoundWindow dlg(main);
  dlg.show();
  main.recorder.events.clear();

  // A click must store plain 0 or 1 in the model. It sends nothing at that moment, neither when
  // the box is cleared nor when it is ticked again.
  QTest::mouseClick(dlg.pitch_bend_box, Qt::LeftButton);
  QVERIFY(!dlg.pitch_bend_box->isChecked());
  QCOMPARE(main.scene.model.pitch_bend, 0);
  QVERIFY(main.recorder.events.empty());

  QTest::mouseClick(dlg.pitch_bend_box, Qt::LeftButton);
  QCOMPARE(main.scene.model.pitch_bend, 1);
  QVERIFY(main.recorder.events.empty());
}

void SoundWindowTest::MouseMovesOverTheWindowStopTheHoverBrake() {
  FakeMainWindow main;
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  const QPoint bare(200, 140);
  // The point has to be bare window: a child there would receive the move itself and the window's
  // own handling would go untested.
  QVERIFY(dlg.childAt(bare) == nullptr);
  main.scene.model.HoverAt(0, 0);
  QTest::mouseMove(&dlg, bare);
  QTRY_VERIFY(!main.scene.model.Hovering());
}

void SoundWindowTest::TheScaleAndItsKeyGoToTheModelAndBack() {
  FakeMainWindow main;
  StartUp(main);
  tamble::Structure& model = main.scene.model;
  SoundWindow dlg(main);
  dlg.show();
  main.recorder.events.clear();  // the first show sends the volume
  // None at first, its key C and idle until there is a scale.
  QCOMPARE(dlg.scale_list->currentText(), QStringLiteral("なし"));
  QCOMPARE(dlg.scale_list->count(), tamble::kScaleCount);
  QCOMPARE(dlg.key_list->currentText(), QStringLiteral("C"));
  QCOMPARE(dlg.key_list->count(), 12);
  QCOMPARE(dlg.key_list->itemText(11), QStringLiteral("B"));
  QVERIFY(!dlg.key_list->isEnabled());

  // The list is in the order of the Scale values with none at 0, so item 3 is kMajorPentatonic.
  PickItem(dlg.scale_list, 3);
  QCOMPARE(dlg.scale_list->currentText(), QStringLiteral("メジャーペンタトニック"));
  QCOMPARE(model.scale, tamble::Scale::kMajorPentatonic);
  QVERIFY(dlg.key_list->isEnabled());
  // Keys count semitones up from C at 0, so 9 is A and the last item, 11, is B.
  PickItem(dlg.key_list, 9);
  QCOMPARE(model.scale_key, 9);
  QVERIFY(main.recorder.events.empty());  // nothing is sent: the next note is in the scale

  // Shown again, the window shows what the model holds.
  dlg.hide();
  model.scale = tamble::Scale::kWholeTone;
  // There are 12 keys, so 14 is two semitones above C, 14 - 12 = 2, which is D.
  model.scale_key = 14;  // beyond B: counted round
  dlg.show();
  QCOMPARE(dlg.scale_list->currentText(), QStringLiteral("ホールトーン"));
  QCOMPARE(dlg.key_list->currentText(), QStringLiteral("D"));
  // Going back to no scale must also disable the key list, as it was at the first show.
  PickItem(dlg.scale_list, 0);
  QCOMPARE(model.scale, tamble::Scale::kNone);
  QVERIFY(!dlg.key_list->isEnabled());
}

void SoundWindowTest::TheClockControlsShowAndSetTheClockSettings() {
  FakeMainWindow main;
  StartUp(main);
  // In order: the tempo in hundredths of a BPM, whether the clock is sent, the input's name, and
  // whether an incoming clock is followed. 12800 therefore shows as 128.00.
  main.clock = {12800, true, "Clock source", false};
  main.inputs = {"Clock source", tamble::kVirtualInputName};
  // The input counts as in use here because it is also open.
  // TheInputListReadsAGoneInputAsNoneAndSaysWhenOneDoesNotOpen covers a stored name without an
  // open input.
  main.input_open = true;
  SoundWindow dlg(main);
  dlg.show();
  QCOMPARE(dlg.tempo_box->value(), 128.0);
  QCOMPARE(dlg.tempo_box->minimum(), 20.0);
  QCOMPARE(dlg.tempo_box->maximum(), 300.0);
  QCOMPARE(dlg.tempo_box->decimals(), 2);
  QVERIFY(dlg.send_clock_box->isChecked());
  QVERIFY(!dlg.follow_box->isChecked());
  QVERIFY(dlg.tempo_box->isEnabled());
  QVERIFY(!dlg.clock_status_label->isVisible());
  QCOMPARE(dlg.input_list->count(), 3);
  QCOMPARE(dlg.input_list->itemText(0), QStringLiteral("なし"));
  QCOMPARE(dlg.input_list->itemText(2), QString::fromUtf8(tamble::kVirtualInputName));
  // The entry for none comes first, so an input's place in the list is one more than its index in
  // `main.inputs`.
  QCOMPARE(dlg.input_list->currentIndex(), 1);
  QVERIFY(main.chosen_inputs.empty());  // showing chooses nothing
  QVERIFY(main.recorder.Messages() == VolumeOnAllChannels(90));

  // A tempo counts once typed in whole, to two decimals.
  dlg.tempo_box->setValue(99.5);
  // 99.5 BPM is stored as 99.5 * 100 = 9950, a whole number, so the two decimals the box allows
  // are kept exactly.
  QCOMPARE(main.clock.tempo_centi, 9950);
  dlg.send_clock_box->click();
  QVERIFY(!main.clock.send_clock);
  PickItem(dlg.input_list, 2);
  QCOMPARE(main.chosen_inputs, std::vector<std::string>{tamble::kVirtualInputName});
  PickItem(dlg.input_list, 0);
  QCOMPARE(main.clock.midi_input, std::string());
  dlg.follow_box->click();
  QVERIFY(main.clock.follow_clock);
  QVERIFY(!dlg.tempo_box->isEnabled());  // the tempo is the other clock's
  QVERIFY(dlg.clock_status_label->isVisible());
  // Nothing of it is a MIDI message of its own.
  QVERIFY(main.recorder.Messages() == VolumeOnAllChannels(90));
}

void SoundWindowTest::TheInputListReadsAGoneInputAsNoneAndSaysWhenOneDoesNotOpen() {
  // Takes the place of the message boxes and records their texts. It is set up first, so that no
  // real box can open and block the test.
  tamble::testing::ScriptedPrompts prompts;
  FakeMainWindow main;
  StartUp(main);
  main.clock.midi_input = "Unplugged keyboard";  // kept, but not open
  main.inputs = {"Clock source", "Broken port"};
  main.refused_input = "Broken port";
  SoundWindow dlg(main);
  dlg.show();
  // The list shows none for the missing input, but the stored name must stay, so that the input
  // can be used again once it is back.
  QCOMPARE(dlg.input_list->currentIndex(), 0);
  QCOMPARE(main.clock.midi_input, std::string("Unplugged keyboard"));
  PickItem(dlg.input_list, 2);
  // A refused input drops the list back to none, so it does not show a choice that is not in
  // effect, and one message names the port that failed.
  QCOMPARE(dlg.input_list->currentIndex(), 0);
  QCOMPARE(prompts.messages.size(), size_t(1));
  QVERIFY2(prompts.messages[0].contains("Broken port"), qPrintable(prompts.messages[0]));
  PickItem(dlg.input_list, 1);
  QCOMPARE(main.clock.midi_input, std::string("Clock source"));
  // Still the one message from the refused port: an input that opens is taken without a prompt.
  QCOMPARE(prompts.messages.size(), size_t(1));
}

void SoundWindowTest::FollowingShowsTheIncomingClockOrThatItWaits_data() {
  QTest::addColumn<bool>("coming");
  QTest::addColumn<bool>("running");
  QTest::addColumn<int>("tempo");
  QTest::addColumn<QString>("ja");
  QTest::addColumn<QString>("en");
  // When nothing comes in, the text shows no tempo, so the 0 in this row does not appear anywhere.
  QTest::newRow("nothing comes") << false << false << 0 << "MIDIクロックを待っています"
                                 << "Waiting for MIDI clock";
  QTest::newRow("running") << true << true << 12000 << "受信中: 120.00 BPM"
                           << "Incoming: 120.00 BPM";
  // A stopped clock keeps showing its last tempo, with another word in front. 9975 hundredths give
  // 99.75.
  QTest::newRow("stopped") << true << false << 9975 << "停止中: 99.75 BPM"
                           << "Stopped: 99.75 BPM";
  QTest::newRow("the slowest, in English too") << true << true << 2000 << "受信中: 20.00 BPM"
                                               << "Incoming: 20.00 BPM";
}

void SoundWindowTest::FollowingShowsTheIncomingClockOrThatItWaits() {
  QFETCH(bool, coming);
  QFETCH(bool, running);
  QFETCH(int, tempo);
  QFETCH(QString, ja);
  QFETCH(QString, en);
  FakeMainWindow main;
  StartUp(main);
  // Set before the window is made, so the first show must already disable the tempo box and
  // display the status.
  main.clock.follow_clock = true;
  main.incoming = {coming, running, tempo};
  SoundWindow dlg(main);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QVERIFY(!dlg.tempo_box->isEnabled());
  QCOMPARE(dlg.clock_status_label->text(), ja);
  {
    // The language changes for this block alone, with the window open. Leaving the block restores
    // Japanese, and the label has to follow both times, which is why the checks retry.
    const tamble::testing::LanguageScope scope(tamble::testing::LanguageOfRow("en"));
    QTRY_COMPARE(dlg.clock_status_label->text(), en);
    // The status text has a different length in each language, so clipping is checked again after
    // each change.
    QVERIFY2(tamble::testing::ClippedLabels(&dlg).isEmpty(),
             qPrintable(tamble::testing::ClippedLabels(&dlg).join(", ")));
  }
  QTRY_COMPARE(dlg.clock_status_label->text(), ja);
  QVERIFY2(tamble::testing::ClippedLabels(&dlg).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&dlg).join(", ")));
  // The status follows what comes in while the window shows.
  main.incoming = {true, true, 13000};
  QTRY_COMPARE(dlg.clock_status_label->text(), QStringLiteral("受信中: 130.00 BPM"));
}

void SoundWindowTest::ADeviceChangeStopsTheClockOnTheOldDeviceAndStartsItOnTheNew() {
  FakeMainWindow main;
  main.recorder.device_names = {"A", "B"};
  StartUp(main);
  SoundWindow dlg(main);
  dlg.show();
  PickItem(dlg.device_list, 1);
  // The main window is told once before the switch and once after it, which is its chance to stop
  // the clock on the old device and start it on the new one. Comparing the whole list also shows
  // that making and showing the window reports no change. The extra parentheses keep the comma in
  // the braces from splitting the macro's arguments.
  QCOMPARE(main.device_changes, (std::vector<std::string>{"changing", "changed"}));
}

// Each test file has its own QTEST_MAIN and so is a program of its own, with its own QApplication.
// The style and language changes made here cannot reach the tests of the other windows.
QTEST_MAIN(SoundWindowTest)

#include "SoundWindowTest.moc"
