// No note is left sounding, and none is cut short: a long randomised session on the main window
// (fixed seed) of drags that tear and join, cuts, deletes, additions, shakes, stretches, rotations,
// saves, files opened while strings sound, undos and redos, device changes and scales chosen in the
// sound window (a scale makes two strings land on one key of a channel often) and, last, closing. A
// ledger follows the recorder's messages in order and checks after every step that each message is
// well-formed, that every note it sees sounding belongs to a live string that sounds that note on
// the open device, and that no note off ended a key a live string still sounds; after closing,
// nothing may sound. The test keeps its own account of the undo
// history: every edit that became a step, with the model just before and just after it; each undo
// must give back the model before its step, field by field, and each redo the model after it. The
// session runs twice: with the test ticking the model itself, one step at a time, and with the
// clock ticking on its own thread in between the test's actions.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "model/file/ModelFile.h"
#include "sound/MidiOutDevice.h"
#include "sound/MidiPort.h"
#include "tests/helpers/ProgramFixture.h"
#include "tests/model/ModelFields.h"
#include "tests/model/NoteLedger.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

QPoint Centre(const Ball& n) {
  return QPoint(n.shape->left + n.shape->width / 2, n.shape->top + n.shape->height / 2);
}

}  // namespace

// Where the session's ticks come from.
enum class Ticks {
  kFromTheTest,   // the clock is stopped; the test runs each tick itself
  kFromTheClock,  // the clock ticks on its own thread while the test waits between its actions
};

class StuckNotesTest : public QObject {
  Q_OBJECT

 private slots:
  void ARandomSessionLeavesNoNoteSounding() { Session(Ticks::kFromTheTest, 600, 50); }
  void ARandomSessionWithTheClockOnItsOwnThreadLeavesNoNoteSounding() {
    Session(Ticks::kFromTheClock, 120, 10);
  }

 private:
  // `actions` random actions; at least `min_notes` notes must have started.
  void Session(Ticks ticks, int actions, int min_notes) {
    Program p;
    p.midi.device_names = {"First recorder", "Second recorder"};
    p.Start();
    MainWindow& main = p.Main();
    Structure& m = p.Model();
    SceneView* scene = Scene(main);
    ParameterWindow& param = *p.windows->parameter_window;
    SoundWindow& sound = *p.windows->sound_window;
    const bool own_clock = ticks == Ticks::kFromTheClock;
    // The test holds the lock (Program does), as the window's handlers do, except while it waits
    // for the clock's ticks: the ledger then reads the recorder with no step half done. With its
    // own ticks, the clock is the test's: every tick is one step of the session.
    if (!own_clock) main.Clock().Stop();

    // Two models to open while strings sound: the start ring, and a tight cluster whose strings
    // are squeezed from the first tick.
    const QString ring = p.home.path() + "/ring.DAT";
    SaveModelFile(m, ring.toStdString());
    const QString cluster = p.home.path() + "/cluster.DAT";
    {
      QFile file(cluster);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(
          "[Node]\r\n300\t200\t500\r\n305\t202\t500\r\n302\t207\t500\r\n298\t204\t500\r\n"
          "[Bond]\r\n0\t1\r\n1\t2\r\n2\t3\r\n3\t0\r\n0\t2\r\n");
    }

    NoteLedger ledger;
    std::mt19937 random(20240615);
    auto below = [&random](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    auto live_ball = [&]() -> int {
      std::vector<int> live;
      for (size_t i = 0; i < m.balls.size(); ++i) {
        if (m.balls[i]->alive) live.push_back(int(i));
      }
      return live.empty() ? -1 : live[below(int(live.size()))];
    };
    auto any_sounding = [&m] {
      for (const auto& b : m.strings) {
        if (b->alive && b->remain > 0) return true;
      }
      return false;
    };
    QMap<QString, int> done;  // how often each action ran
    int opened_while_sounding = 0;

    // The history as the test expects it: each step's model before and after, and how many steps
    // lie before the present.
    struct ExpectedStep {
      ModelFields before, after;
    };
    std::vector<ExpectedStep> steps;
    int present = 0;
    const UndoHistory& history = *History(main);
    // Runs `act`; if it became a step of the history, that step holds the model as it was just
    // before `act` and as it is after it.
    int added = 0;
    QObject::connect(&history, &UndoHistory::StepAdded, [&added] { ++added; });
    auto record = [&](const std::function<void()>& act) {
      const ModelFields before = FieldsOf(m);
      const int added_before = added;
      act();
      if (added == added_before) return;
      QCOMPARE(added, added_before + 1);
      steps.resize(size_t(present));
      steps.push_back({before, FieldsOf(m)});
      ++present;
      if (steps.size() > size_t(UndoHistory::kUndoLimit)) {
        steps.erase(steps.begin());
        --present;
      }
      ++done["step"];
    };
    auto expect_model = [&](const ModelFields& expected, const char* what) {
      const std::string difference = FieldsOf(m).FirstDifference(expected);
      QVERIFY2(difference.empty(), (std::string(what) + ": " + difference).c_str());
      QCOMPARE(history.Index(), present);
    };

    // How often two live strings sounded one key of a channel at a check.
    int shared_keys = 0;
    // After every step: well-formed messages, no note without its string, none cut short.
    auto check = [&](const char* what) {
      const std::string wrong = ledger.Read(p.midi);
      QVERIFY2(wrong.empty(), qPrintable(QString(what) + ": " + QString::fromStdString(wrong)));
      const std::string stray = ledger.Unaccounted(m);
      QVERIFY2(stray.empty(),
               qPrintable(QString(what) + " left sounding: " + QString::fromStdString(stray)));
      const std::string cut = ledger.CutShort(m);
      QVERIFY2(cut.empty(),
               qPrintable(QString(what) + " cut short: " + QString::fromStdString(cut)));
      std::map<std::pair<int, int>, int> keys;
      for (const auto& b : m.strings) {
        if (b->alive && b->remain > 0 && ++keys[{b->channel, b->note}] == 2) ++shared_keys;
      }
    };
    auto tick = [&](int n) {
      if (own_clock) {
        // Half the time the session would tick: now and then no step at all comes between two
        // actions, and the steps fall anywhere between them.
        p.LetTicksRun(n * MainWindow::kTickMs / 2);
        check("ticks");
        return;
      }
      for (int i = 0; i < n; ++i) {
        main.Tick();
        check("tick");
        if (QTest::currentTestFailed()) return;
      }
    };

    // A scale from the start: the pentatonic one puts many notes on few keys.
    sound.scale_list->setCurrentIndex(3);
    emit sound.scale_list->activated(3);

    for (int action = 0; action < actions && !QTest::currentTestFailed(); ++action) {
      const QSize area = scene->size();
      switch (below(17)) {
        case 0:
        case 1: {  // a drag far across the window: strings stretch, sound and tear
          const int ball = live_ball();
          if (ball < 0) break;
          record([&] {
            QPoint at = Centre(*m.balls[ball]);
            Press(scene, at);
            for (int i = 0; i < 6; ++i) {
              at = QPoint(below(area.width()), below(area.height()));
              Move(scene, at, Qt::LeftButton);
              tick(1);
            }
            Release(scene, at);
          });
          ++done["drag"];
          break;
        }
        case 2: {  // a drag onto another ball: joined
          const int ball = live_ball();
          const int other = live_ball();
          if (ball < 0 || other < 0 || ball == other) break;
          record([&] {
            Press(scene, Centre(*m.balls[ball]));
            Move(scene, Centre(*m.balls[other]) + QPoint(2, 1), Qt::LeftButton);
            tick(1);
            Release(scene, Centre(*m.balls[ball]));
          });
          ++done["join"];
          break;
        }
        case 3: {  // cut a string, sounding or not
          std::vector<String*> live;
          for (const auto& b : m.strings) {
            if (b->alive) live.push_back(b.get());
          }
          if (live.empty()) break;
          String& b = *live[below(int(live.size()))];
          const QPoint mid = (Centre(*m.balls[b.ball1]) + Centre(*m.balls[b.ball2])) / 2;
          record([&] {
            Press(scene, mid);
            Release(scene, mid);
          });
          if (m.selected_string) {
            record([&] { main.CutString(); });
            ++done["cut"];
          }
          break;
        }
        case 4: {  // delete a ball with its strings, through the popup menu
          const int ball = live_ball();
          if (ball < 0) break;
          const QPoint at = Centre(*m.balls[ball]);
          record([&] {
            Press(scene, at, Qt::RightButton);
            Release(scene, at, Qt::RightButton);
          });
          if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
          // As with opening a file: the command stops and restarts the clock.
          if (own_clock) main.Clock().Stop();
          record([&] { main.DeleteBall(); });
          if (!own_clock) main.Clock().Stop();
          ++done["delete"];
          break;
        }
        case 5: {  // add a ball where the pointer is
          QCursor::setPos(scene->mapToGlobal(QPoint(below(area.width()), below(area.height()))));
          record([&] { AddBallItem(main)->trigger(); });
          record([&] { Move(scene, QPoint(1, 1)); });  // over the background: let go
          ++done["add"];
          break;
        }
        case 6: {  // shake, or stop
          QPushButton* buttons[] = {param.stop_button, param.shake_low_button,
                                    param.shake_medium_button, param.shake_high_button};
          record([&] { buttons[below(4)]->click(); });
          ++done["shake"];
          break;
        }
        case 7: {  // stretch or shrink
          record([&] { (below(2) ? param.stretch_button : param.shrink_button)->click(); });
          ++done["stretch"];
          break;
        }
        case 8: {  // rotate, now and then in 3D
          if (below(4) == 0) ThreeDAction(main)->trigger();
          QPushButton* buttons[] = {param.rotate_x_plus_button, param.rotate_x_minus_button,
                                    param.rotate_y_plus_button, param.rotate_y_minus_button,
                                    param.rotate_z_plus_button, param.rotate_z_minus_button};
          record([&] { buttons[below(6)]->click(); });
          ++done["rotate"];
          break;
        }
        case 9: {  // open a model file, mostly while strings sound
          if (!any_sounding() && below(3) > 0) break;
          opened_while_sounding += any_sounding();
          p.prompts.file_answers.push_back(below(2) ? ring : cluster);
          // A tick waiting for the lock runs before the command rather than inside it, when the
          // command stops the clock: the step's model before is the one the test saw.
          if (own_clock) main.Clock().Stop();
          record([&] { OpenItem(main)->trigger(); });
          // The command restarts the clock; with its own ticks, the test keeps it stopped.
          if (!own_clock) main.Clock().Stop();
          ++done["open"];
          break;
        }
        case 10: {  // another device in the sound window
          const int device = sound.device_list->currentIndex() == 0 ? 1 : 0;
          sound.device_list->setCurrentIndex(device);
          emit sound.device_list->activated(device);
          ++done["device"];
          break;
        }
        case 15: {  // a scale in the sound window, mostly one with few notes; now and then none
          const int scale = below(4) == 0 ? 0 : 1 + below(sound.scale_list->count() - 1);
          sound.scale_list->setCurrentIndex(scale);
          emit sound.scale_list->activated(scale);
          ++done["scale"];
          break;
        }
        case 11: {  // save: the dead balls go and the rest are renumbered while strings sound
          SaveItem(main)->trigger();
          ++done["save"];
          break;
        }
        case 12: {  // undo, one to three steps back
          for (int n = 1 + below(3); n > 0 && !QTest::currentTestFailed(); --n) {
            QCOMPARE(UndoAction(main)->isEnabled(), present > 0);
            if (present == 0) break;
            UndoAction(main)->trigger();
            --present;
            expect_model(steps[size_t(present)].before, "undo");
            ++done["undo"];
            check("undo");
            tick(below(3));
          }
          break;
        }
        case 13:
        case 14: {  // redo, one or two steps forward
          // An edit since the last undo leaves nothing to redo: a step is undone first, so that
          // redos happen however the session's edits fall.
          if (present == int(steps.size()) && present > 0) {
            UndoAction(main)->trigger();
            --present;
            expect_model(steps[size_t(present)].before, "undo");
            ++done["undo"];
            check("undo");
          }
          for (int n = 1 + below(2); n > 0 && !QTest::currentTestFailed(); --n) {
            QCOMPARE(RedoAction(main)->isEnabled(), present < int(steps.size()));
            if (present == int(steps.size())) break;
            RedoAction(main)->trigger();
            ++present;
            expect_model(steps[size_t(present) - 1].after, "redo");
            ++done["redo"];
            check("redo");
            tick(below(3));
          }
          break;
        }
        default: break;
      }
      check("action");
      tick(1 + below(8));
    }
    if (QTest::currentTestFailed()) return;

    // The session did what it set out to do.
    QStringList summary;
    for (auto it = done.cbegin(); it != done.cend(); ++it)
      summary << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    qInfo(
        "%s; %d notes started, %d files opened while strings sounded, %d keys shared, "
        "%zu messages",
        qPrintable(summary.join(", ")), ledger.NotesStarted(), opened_while_sounding, shared_keys,
        ledger.Messages());
    for (const char* what : {"drag", "join", "cut", "delete", "add", "shake", "stretch", "rotate",
                             "open", "device", "save", "step", "undo", "redo", "scale"}) {
      QVERIFY2(done.value(what) > 0, what);
    }
    QVERIFY(opened_while_sounding > 0);
    QVERIFY(shared_keys > 0);
    QVERIFY2(ledger.NotesStarted() > min_notes, qPrintable(QString::number(ledger.NotesStarted())));

    // Closing: nothing sounds any more, and nothing is sent after the device is closed.
    main.close();
    check("closing");
    QVERIFY(!ledger.OpenDevice());
    QVERIFY2(ledger.Sounding().empty(), ledger.Unaccounted(m).c_str());
    const size_t after_closing = p.midi.events.size();
    p.Destroy();
    QCOMPARE(p.midi.events.size(), after_closing);
  }
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  StuckNotesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "StuckNotesTest.moc"
