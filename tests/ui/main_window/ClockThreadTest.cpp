// The simulation keeps time whatever the GUI thread does: while that thread is blocked for half a
// second, the clock's thread goes on stepping the model, and the recorder hears each tick's pitch
// bend and the notes of the squeezed strings at their times. Once the GUI thread is free again, the
// window catches up with the latest frame in one repaint.
#include <QThread>
#include <chrono>
#include <vector>

#include "model/Repulsion.h"
#include "tests/helpers/ProgramFixture.h"

using namespace tamble;
using namespace tamble::testing;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class ClockThreadTest : public QObject {
  Q_OBJECT

 private slots:
  void TicksAndTheirNotesGoOnWhileTheGuiThreadIsBlocked() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    QVERIFY(main.Clock().Running());
    {
      // Pairs of balls held close together: their strings stay squeezed, so each plays a note on
      // channel 1, and again as soon as its note ends; strings of different squeeze end their
      // notes after different numbers of ticks. Pitch bend goes out every tick.
      ModelLockGuard edit(main.Lock());
      Structure& m = p.Model();
      m.Clear();
      m.is3D = false;
      m.pitch_bend = 1;
      const int gaps[] = {5, 10, 15, 20, 25, 28};
      for (int i = 0; i < 6; ++i) {
        const int a = 2 * i;
        m.AddBall(60 + 80 * i, 100, 500).held = true;
        m.AddBall(60 + 80 * i + gaps[i], 100, 500).held = true;
        m.JoinBalls(a, a + 1);
      }
    }
    p.LetTicksRun(300);

    PaintCounter counter;
    Scene(main)->installEventFilter(&counter);
    // The GUI thread does nothing at all for half a second: no events, no paints, no timers. It
    // holds no lock either, as a thread held up by a busy display or a slow paint holds none.
    const Clock::time_point blocked = Clock::now();
    {
      ModelUnlocked let_go(main.Lock());
      QThread::msleep(500);
    }
    const Clock::time_point freed = Clock::now();
    const int paints_while_blocked = counter.paints;
    p.LetTicksRun(200);
    main.Clock().Stop();

    std::vector<Clock::time_point> bends;  // channel 0's pitch bend: one per tick
    int notes = 0;                         // note-ons with a velocity
    for (const MidiRecorder::Event& e : p.midi.events) {
      if (e.kind != MidiRecorder::Event::kMessage || e.at < blocked || e.at > freed) continue;
      uint8_t bytes[3];
      PackedMessageBytes(e.packed, bytes);
      if (bytes[0] == 0xE0) bends.push_back(e.at);
      if ((bytes[0] & 0xF0) == 0x90 && bytes[2] > 0) ++notes;
    }
    // Ten ticks are due in the half second; a busy machine may delay the clock's thread a little.
    QVERIFY2(bends.size() >= 8, qPrintable(QString::number(bends.size())));
    double longest = Ms(bends.front() - blocked);
    for (size_t i = 1; i < bends.size(); ++i)
      longest = std::max(longest, Ms(bends[i] - bends[i - 1]));
    longest = std::max(longest, Ms(freed - bends.back()));
    QVERIFY2(longest < 120, qPrintable(QStringLiteral("%1 ms without a tick").arg(longest)));
    QVERIFY2(notes >= 1, "no note started while the GUI thread was blocked");
    QCOMPARE(paints_while_blocked, 0);
    // The ticks of the blocked half second asked for repaints that the GUI thread could not do;
    // once free, it paints the latest frame, not one per tick missed.
    QVERIFY(counter.paints >= 1);
    QVERIFY2(counter.paints < 8, qPrintable(QString::number(counter.paints)));
    QCOMPARE(main.Clock().Timing().MissedDeadlines(), uint64_t(0));
  }

  // A structure large enough that its repulsion is shared with the clock's second thread steps in
  // the window as it does alone: the window lends the model a helper that is already there.
  void ALargeStructureStepsOnBothOfTheClocksThreads() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    const int balls = 2 * static_cast<int>(kRepulsionTwoThreadsFrom);
    {
      ModelLockGuard edit(main.Lock());
      Structure& m = p.Model();
      m.Clear();
      m.is3D = true;
      for (int i = 0; i < balls; ++i)
        m.AddBall(20 + (i % 40) * 12, 20 + (i / 40) * 12, 500 + i % 7);
    }
    p.LetTicksRun(400);
    main.Clock().Stop();
    // The balls push one another apart: the first one has moved.
    ModelLockGuard edit(main.Lock());
    const Ball& first = *p.Model().balls[0];
    QVERIFY(first.x != 20 || first.y != 20);
    QCOMPARE(static_cast<int>(p.Model().balls.size()), balls);
  }
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  ClockThreadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ClockThreadTest.moc"
