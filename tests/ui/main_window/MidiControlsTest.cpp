// The windows' controls played from a MIDI input, in the whole program: learning through a
// control's context menu and cancelling it, forgetting, and a real JACK peer turning a knob and
// striking a pad (the bar, its label and the model follow; the pad is one undo step; the settings
// file keeps both bindings and the next start reads them).
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <thread>

#include "sound/devices/JackServer.h"
#include "sound/devices/SystemMidi.h"
#include "tests/helpers/ProgramFixture.h"
#include "tests/sound/devices/ChildProcess.h"
#include "ui/midi_learn/MidiLearn.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kDecayTag = 0;

ParameterWindow& Params(Program& p) { return *p.windows->parameter_window; }

// Right-clicks `widget` and, once its context menu is up, chooses the item named `item` (or
// nothing with an empty name). Returns whether a menu came up.
bool ChooseFromContextMenu(QWidget* widget, const char* item) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    shown = true;
    QAction* chosen = menu->findChild<QAction*>(QLatin1String(item));
    if (chosen && chosen->isEnabled()) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  const QPoint at = widget->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &event);
  // Without a menu, the look for one runs now.
  QCoreApplication::processEvents();
  return shown;
}

// A JACK server of the test's own (dummy driver, its own name) and a client with an output port
// that sends what the test hands it, as a controller would. Everything stops when it goes.
class JackController {
 public:
  bool Start() {
    const char* tag = std::getenv("TAMBLE_JACK_NAME_TAG");
    name_ = "tamble-test-" + std::string(tag && *tag ? std::string(tag) + "-" : "") + "controls-" +
            std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r",
                                 "48000", "-p", "256"},
        (dir_.path() + "/jackd.log").toStdString());
    for (int i = 0; i < 750 && !JackServerAnswers(); ++i) QTest::qWait(20);
    if (!JackServerAnswers()) return false;
    ring_ = jack_ringbuffer_create(4096);
    client_ = jack_client_open("controller", JackNoStartServer, nullptr);
    if (!client_) return false;
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &JackController::Process, this);
    return port_ && jack_activate(client_) == 0;
  }
  ~JackController() {
    if (client_) jack_client_close(client_);
    if (ring_) jack_ringbuffer_free(ring_);
    if (server_) server_->Stop(std::chrono::milliseconds(20000));
    unsetenv("JACK_DEFAULT_SERVER");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind("jack", 0) == 0 && file.find("_" + name_ + "_") != std::string::npos)
        std::filesystem::remove(entry.path(), error);
    }
  }
  // Whether Tamble's input has joined the output.
  bool Connected() const { return port_ && jack_port_connected(port_) > 0; }
  // Sends a message in the next process cycle, then gives the window `gap_ms` to take it.
  void Send(const Bytes& bytes, int gap_ms = 10) {
    uint8_t message[3] = {bytes[0], bytes[1], bytes[2]};
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(message), sizeof message);
    QTest::qWait(gap_ms);
  }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackController*>(arg);
    void* buffer = jack_port_get_buffer(self->port_, frames);
    jack_midi_clear_buffer(buffer);
    uint8_t message[3];
    while (jack_ringbuffer_read_space(self->ring_) >= sizeof message) {
      jack_ringbuffer_read(self->ring_, reinterpret_cast<char*>(message), sizeof message);
      jack_midi_event_write(buffer, 0, message, sizeof message);
    }
    return 0;
  }

  QTemporaryDir dir_;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  jack_ringbuffer_t* ring_ = nullptr;
};

}  // namespace

class MidiControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void AControlLearnsFromItsMenuEscapeOrARightClickCancelsAndForgetFreesIt() {
    Program p;
    p.inputs.input_names = {"Pads"};
    p.Start();
    QVERIFY(p.Main().ChooseMidiInput("Pads"));
    QScrollBar* bar = Params(p).Bar(kDecayTag);
    const double decay = p.Model().decay;
    MidiLearn& learn = p.Main().MidiControls();

    // Unbound, a knob moves nothing.
    QVERIFY(p.inputs.Feed({0xB1, 10, 0}));
    QTest::qWait(100);
    QCOMPARE(p.Model().decay, decay);

    // The tempo learns from a right-click on the text it shows, a rotate button also while 2D
    // mode keeps it from being pressed.
    auto* tempo_text = p.windows->sound_window->tempo_box->findChild<QLineEdit*>();
    QVERIFY(ChooseFromContextMenu(tempo_text, "MidiLearnItem"));
    QCOMPARE(learn.Learning(), std::string("tempo"));
    learn.CancelLearning();
    QVERIFY(!Params(p).rotate_x_plus_button->isEnabled());
    QVERIFY(ChooseFromContextMenu(Params(p).rotate_x_plus_button, "MidiLearnItem"));
    QCOMPARE(learn.Learning(), std::string("rotate_x_plus"));
    learn.CancelLearning();

    // Escape cancels, and so does a second right-click, which opens no menu.
    QVERIFY(ChooseFromContextMenu(bar, "MidiLearnItem"));
    QCOMPARE(learn.Learning(), std::string("decay"));
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(learn.Learning(), std::string());
    QVERIFY(ChooseFromContextMenu(bar, "MidiLearnItem"));
    QVERIFY(!ChooseFromContextMenu(bar, ""));
    QCOMPARE(learn.Learning(), std::string());
    QVERIFY(p.inputs.Feed({0xB1, 10, 0}));
    QTest::qWait(100);
    QCOMPARE(p.Model().decay, decay);

    // Learned: the message that bound it moves nothing; the next ones do, and the tip names it.
    QVERIFY(ChooseFromContextMenu(bar, "MidiLearnItem"));
    QVERIFY(p.inputs.Feed({0xB1, 10, 0}));
    QTRY_VERIFY(p.Main().MidiControlBindings().TriggerOf("decay").has_value());
    QCOMPARE(p.Model().decay, decay);
    QVERIFY2(bar->toolTip().contains("CC 10"), qPrintable(bar->toolTip()));
    QVERIFY(p.inputs.Feed({0xB1, 10, 127}));
    QTRY_COMPARE(bar->value(), 100);
    QCOMPARE(p.Model().decay, 0.0);

    // Forgotten, it moves nothing, and its tip says nothing more.
    QVERIFY(ChooseFromContextMenu(bar, "MidiForgetItem"));
    QVERIFY(!p.Main().MidiControlBindings().TriggerOf("decay"));
    QCOMPARE(bar->toolTip(), QString());
    QVERIFY(p.inputs.Feed({0xB1, 10, 0}));
    QTest::qWait(100);
    QCOMPARE(bar->value(), 100);
    p.Stop();
    QVERIFY(p.IniValue("MIDI", "decay").isEmpty());
  }

  void AJackControllerTurnsABarAndStrikesAButton() {
    if (FindOnPath("jackd").empty()) QSKIP("jackd is not installed (Debian: jackd2)");
    JackController controller;
    QVERIFY(controller.Start());
    Program p;
    const std::unique_ptr<MidiInService> system_inputs = CreateSystemMidiInService();
    p.windows = std::make_unique<TambleWindows>(&p.midi, system_inputs.get());
    p.hold.emplace(p.Main().Lock());
    p.Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.Main()));
    // A JACK server that has just started on a busy machine may not list the port at once.
    QTRY_VERIFY_WITH_TIMEOUT(p.Main().ChooseMidiInput("JACK: controller:out"), 10000);
    QTRY_VERIFY(controller.Connected());
    QTest::qWait(100);  // a few cycles for the connection to carry

    MidiLearn& learn = p.Main().MidiControls();
    MidiBindings& bindings = p.Main().MidiControlBindings();
    learn.Learn("decay");
    controller.Send({0xB0, 74, 40});
    QTRY_VERIFY(bindings.TriggerOf("decay").has_value());
    learn.Learn("shake_high");
    controller.Send({0x99, 36, 100});
    QTRY_VERIFY(bindings.TriggerOf("shake_high").has_value());

    // A knob turned all the way and back: the bar, its label and the model follow at every value,
    // and no undo step comes of it, as none comes of the mouse's moves.
    UndoHistory* history = History(p.Main());
    const int steps = history->Steps();
    QScrollBar* bar = Params(p).Bar(kDecayTag);
    QLabel* label = Params(p).ValueLabel(kDecayTag);
    for (int value = 0; value <= 127; value += 9) controller.Send({0xB0, 74, uint8_t(value)}, 5);
    controller.Send({0xB0, 74, 127});
    QTRY_COMPARE(bar->value(), 100);
    QCOMPARE(label->text(), QStringLiteral("1.00"));
    QCOMPARE(p.Model().decay, 0.0);
    controller.Send({0xB0, 74, 64});
    QTRY_COMPARE(bar->value(), 50);
    QCOMPARE(label->text(), QStringLiteral("0.50"));
    QCOMPARE(p.Model().decay, 0.5);
    QCOMPARE(history->Steps(), steps);

    // The pad: one press, one step; its release and another channel's note nothing.
    controller.Send({0x99, 36, 90});
    QTRY_COMPARE(history->Steps(), steps + 1);
    controller.Send({0x89, 36, 0});
    controller.Send({0x98, 36, 90});
    QTest::qWait(150);
    QCOMPARE(history->Steps(), steps + 1);

    p.Stop();
    QCOMPARE(p.IniValue("MIDI", "decay"), QStringLiteral("cc 1 74"));
    QCOMPARE(p.IniValue("MIDI", "shake_high"), QStringLiteral("note 10 36"));
    // The next start reads them back, whatever the input then.
    p.Start();
    QCOMPARE(MidiTriggerText(*p.Main().MidiControlBindings().TriggerOf("shake_high")),
             std::string("note 10 36"));
    p.Stop();
  }
};

QTEST_MAIN(MidiControlsTest)
#include "MidiControlsTest.moc"
