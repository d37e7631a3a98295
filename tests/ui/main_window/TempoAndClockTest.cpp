// The whole program's musical time: the tempo and MIDI clock from the settings file (and written
// back only once set), the file menu's pause, following a clock on a MIDI input, and an input that
// is gone at start.
#include <QAction>
#include <vector>

#include "clock/Tempo.h"
#include "tests/helpers/ProgramFixture.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kPulse = {0xF8};
const Bytes kStart = {0xFA};
const Bytes kStop = {0xFC};

// The messages the recorder has heard so far; the test holds the lock.
std::vector<Bytes> Heard(Program& p) { return p.midi.Messages(); }

size_t Count(const std::vector<Bytes>& messages, const Bytes& which) {
  return static_cast<size_t>(std::count(messages.begin(), messages.end(), which));
}

// The ticks' pitch bends on channel 1 (the settings' default sends one every tick).
size_t Bends(const std::vector<Bytes>& messages) {
  return static_cast<size_t>(std::count_if(
      messages.begin(), messages.end(), [](const Bytes& m) { return !m.empty() && m[0] == 0xE0; }));
}

QAction* PauseItem(MainWindow& main) {
  return main.findChild<QAction*>(QStringLiteral("PauseItem"));
}

}  // namespace

class TempoAndClockTest : public QObject {
  Q_OBJECT

 private slots:
  void TheSettingsTempoAndClockReachTheClockAndStayInTheFile() {
    Program p;
    p.WriteIni("[Sound]\ntempo=300\nclock_out=1\n");
    p.Start();
    QCOMPARE(p.Main().Clock().TempoCenti(), kHighestTempoCenti);
    QVERIFY(p.Main().Clock().SendsClock());
    p.LetTicksRun(300);
    const std::vector<Bytes> heard = Heard(p);
    // The programs and volumes of the start come first; then Start and the first pulse.
    const auto start = std::find(heard.begin(), heard.end(), kStart);
    QVERIFY(start != heard.end());
    QCOMPARE(*(start + 1), kPulse);
    QCOMPARE(Count(std::vector<Bytes>(heard.begin(), start), kPulse), size_t(0));
    // 300 ms of 25 ms ticks: three pulses each, give or take a busy machine.
    QVERIFY2(Count(heard, kPulse) >= 3 * 5, qPrintable(QString::number(Count(heard, kPulse))));
    p.Stop();
    QCOMPARE(p.midi.Messages()[p.midi.Messages().size() - 17], kStop);  // then all notes off
    QCOMPARE(p.IniValue("Sound", "tempo"), QStringLiteral("300.00"));
    QCOMPARE(p.IniValue("Sound", "clock_out"), QStringLiteral("1"));
    QVERIFY(p.IniValue("Sound", "midi_in").isNull());
    QVERIFY(p.IniValue("Sound", "clock_in").isNull());
  }

  void WithTheDefaultsNoClockIsSentAndNoClockKeyWritten() {
    Program p;
    p.Start();
    QCOMPARE(p.Main().Clock().TempoCenti(), kDefaultTempoCenti);
    p.LetTicksRun(200);
    p.Stop();
    for (const Bytes& m : p.midi.Messages()) QVERIFY(m[0] < 0xF0);
    for (const char* key : {"tempo", "clock_out", "midi_in", "clock_in"}) {
      QVERIFY2(p.IniValue("Sound", key).isNull(), key);
    }
  }

  void ThePauseStopsTheTicksEndsTheNotesAndResumesOnTheGrid() {
    Program p;
    p.WriteIni("[Sound]\ntempo=300\nclock_out=1\n");
    p.Start();
    p.LetTicksRun(200);
    MainWindow& main = p.Main();
    QAction* pause = PauseItem(main);
    QVERIFY(pause && pause->isCheckable() && !pause->isChecked());
    QCOMPARE(pause->text(), QStringLiteral("一時停止(&P)"));
    {
      ModelUnlocked let_go(main.Lock());
      pause->trigger();
    }
    QVERIFY(pause->isChecked());
    QVERIFY(main.Clock().Paused());
    const std::vector<Bytes> paused = Heard(p);
    QCOMPARE(paused.back(), kStop);
    for (const auto& string : p.Model().strings) QVERIFY(string->remain <= 0);
    p.LetTicksRun(200);
    QCOMPARE(Heard(p).size(), paused.size());
    {
      ModelUnlocked let_go(main.Lock());
      pause->trigger();
    }
    QVERIFY(!pause->isChecked());
    p.LetTicksRun(200);
    const std::vector<Bytes> resumed = Heard(p);
    QVERIFY(resumed.size() > paused.size() + 3);
    QCOMPARE(resumed[paused.size()][0], uint8_t(0xF2));  // the pointer, then Continue, a pulse
    QCOMPARE(resumed[paused.size() + 1], Bytes{0xFB});
    QCOMPARE(resumed[paused.size() + 2], kPulse);
  }

  void AFollowerTicksOnlyOnTheInputsPulses() {
    Program p;
    p.WriteIni("[Sound]\nmidi_in=Clock source\nclock_in=1\n");
    p.Start();
    QCOMPARE(p.inputs.OpenName(), std::string("Clock source"));
    QVERIFY(p.Main().Clock().Following());
    p.LetTicksRun(200);
    QCOMPARE(Bends(Heard(p)), size_t(0));  // no clock, nothing moves
    p.inputs.Feed(kPulse);
    p.inputs.Feed(kStart);
    for (int i = 0; i < 7; ++i) p.inputs.Feed(kPulse);
    p.LetTicksRun(200);
    QCOMPARE(Bends(Heard(p)), size_t(3));
    p.inputs.Feed(kStop);
    for (int i = 0; i < 6; ++i) p.inputs.Feed(kPulse);
    p.LetTicksRun(100);
    QCOMPARE(Bends(Heard(p)), size_t(3));
    p.Stop();
    QCOMPARE(p.inputs.OpenName(), std::string());  // closed with the window
    QCOMPARE(p.IniValue("Sound", "midi_in"), QStringLiteral("Clock source"));
    QCOMPARE(p.IniValue("Sound", "clock_in"), QStringLiteral("1"));
  }

  void AnInputThatIsGoneIsToldAndItsNameKept() {
    Program p;
    p.WriteIni("[Sound]\nmidi_in=Unplugged\n");
    p.Start();
    QCOMPARE(p.prompts.messages.size(), size_t(1));
    QVERIFY2(p.prompts.messages[0].contains("Unplugged"), qPrintable(p.prompts.messages[0]));
    QVERIFY(p.prompts.errors.empty());
    QCOMPARE(p.inputs.OpenName(), std::string());
    p.Stop();
    QCOMPARE(p.IniValue("Sound", "midi_in"), QStringLiteral("Unplugged"));
  }
};

QTEST_MAIN(TempoAndClockTest)
#include "TempoAndClockTest.moc"
