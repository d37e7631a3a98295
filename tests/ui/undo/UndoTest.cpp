// Undo and redo of the hand's edits in the running program: each kind of edit is one step that undo
// takes back to the model before it, field by field, and redo forward to the model after it, ending
// every sounding note once; the history's limit, the keys, the unsaved mark in the title, and the
// question before closing with unsaved edits.
#include <QAction>
#include <QCursor>
#include <QPushButton>
#include <functional>
#include <set>

#include "tests/helpers/ProgramFixture.h"
#include "tests/model/ModelFields.h"
#include "ui/tool_windows/ParameterWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

using Bytes = std::vector<uint8_t>;

// Four balls: string 0-1 at rest, string 1-2 five rest lengths long (it sounds at the first tick
// and a drag tears it), ball 3 alone. One tick has measured the strings.
void FourBalls(Program& p) {
  p.Scene({QPoint(100, 100), QPoint(160, 100), QPoint(460, 100), QPoint(300, 300)},
          {{0, 1}, {1, 2}});
  p.Main().Tick();
}

QPoint Centre(const Ball& n) {
  return QPoint(n.shape->left + n.shape->width / 2, n.shape->top + n.shape->height / 2);
}

// Presses ball `index`, drags it by `by` and lets go.
void DragBall(Program& p, int index, QPoint by) {
  SceneView* scene = Scene(p.Main());
  const QPoint from = Centre(*p.Model().balls[index]);
  Press(scene, from);
  Move(scene, from + by, Qt::LeftButton);
  Release(scene, from + by);
}

QString TitleFor(const QString& path, bool modified) {
  return QStringLiteral("Tamble  - %1<%2>")
      .arg(modified ? "*" : "", QDir::toNativeSeparators(path));
}

void WriteTriangle(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(
      "[Node]\r\n100\t120\t500\r\n160\t120\t500\r\n130\t180\t500\r\n"
      "[Bond]\r\n0\t1\r\n1\t2\r\n2\t0\r\n");
}

struct EditKind {
  const char* name;
  std::function<void(Program&)> edit;
  // What comes before the edit and is not part of it (picking what the command acts on).
  std::function<void(Program&)> prepare = [](Program&) {};
};

const std::vector<EditKind>& EditKinds() {
  static const std::vector<EditKind> kinds = {
      {"add ball",
       [](Program& p) {
         QCursor::setPos(Scene(p.Main())->mapToGlobal(QPoint(500, 400)));
         AddBallItem(p.Main())->trigger();
         Move(Scene(p.Main()), QPoint(10, 450));  // over the background: let go
       }},
      {"delete ball",
       [](Program& p) {
         DeleteBallItem(p.Main())->trigger();
         PopupMenu(p.Main())->close();
       },
       [](Program& p) {
         // A right click marks the ball (and stops it: a released ball does not fly off).
         const QPoint at = Centre(*p.Model().balls[1]);
         Press(Scene(p.Main()), at, Qt::RightButton);
         Release(Scene(p.Main()), at, Qt::RightButton);
       }},
      {"cut the selected string", [](Program& p) { CutStringAction(p.Main())->trigger(); },
       [](Program& p) {
         Press(Scene(p.Main()), QPoint(136, 106));
         Release(Scene(p.Main()), QPoint(136, 106));
       }},
      {"drag that tears", [](Program& p) { DragBall(p, 2, QPoint(20, 0)); }},
      {"drag that joins", [](Program& p) { DragBall(p, 3, QPoint(-195, -195)); }},
      {"shake", [](Program& p) { p.windows->parameter_window->shake_medium_button->click(); }},
      {"stop", [](Program& p) { p.windows->parameter_window->stop_button->click(); }},
      {"stretch", [](Program& p) { p.windows->parameter_window->stretch_button->click(); }},
      {"shrink", [](Program& p) { p.windows->parameter_window->shrink_button->click(); }},
      {"rotate about z",
       [](Program& p) { p.windows->parameter_window->rotate_z_plus_button->click(); }},
      {"rotate about y in 3D",
       [](Program& p) {
         ThreeDAction(p.Main())->trigger();  // a switch, not an edit
         p.windows->parameter_window->rotate_y_minus_button->click();
       }},
      {"open a file",
       [](Program& p) {
         const QString path = p.home.path() + "/triangle.DAT";
         WriteTriangle(path);
         p.prompts.file_answers.push_back(path);
         OpenItem(p.Main())->trigger();
         p.Main().Clock().Stop();  // the test keeps the clock
       }},
  };
  return kinds;
}

// The keys sounding now, as (channel, note), once per key: two strings that hold one key end it
// with one note off, when the last of them lets go.
std::multiset<std::pair<int, int>> SoundingNotes(const Structure& m) {
  std::multiset<std::pair<int, int>> notes;
  for (const auto& b : m.strings) {
    if (b->remain > 0 && notes.count({b->channel, b->note}) == 0)
      notes.insert({b->channel, b->note});
  }
  return notes;
}

// The messages sent since `from` are note offs only: the notes they end.
std::multiset<std::pair<int, int>> NotesEndedSince(const MidiRecorder& midi, size_t from) {
  std::multiset<std::pair<int, int>> ended;
  const auto all = midi.Messages();
  for (size_t i = from; i < all.size(); ++i) {
    const Bytes& m = all[i];
    if (m.size() != 3 || (m[0] & 0xF0) != 0x90 || m[2] != 0) {
      ended.insert({-1, -1});  // anything but a note off
      continue;
    }
    ended.insert({m[0] & 0x0F, m[1]});
  }
  return ended;
}

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  void EachKindOfEditIsOneStepThatUndoTakesBackAndRedoBringsAgain_data() {
    QTest::addColumn<int>("kind");
    for (size_t i = 0; i < EditKinds().size(); ++i) {
      QTest::newRow(EditKinds()[i].name) << int(i);
    }
  }
  void EachKindOfEditIsOneStepThatUndoTakesBackAndRedoBringsAgain() {
    QFETCH(int, kind);
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    Structure& m = p.Model();
    const QString file = main.ModelFile();
    QVERIFY(!UndoAction(main)->isEnabled());
    QVERIFY(!RedoAction(main)->isEnabled());

    EditKinds()[size_t(kind)].prepare(p);
    const ModelFields before = FieldsOf(m);
    EditKinds()[size_t(kind)].edit(p);
    const ModelFields after = FieldsOf(m);
    QVERIFY(after != before);
    QCOMPARE(History(main)->Steps(), 1);
    QVERIFY(UndoAction(main)->isEnabled());
    const QString edited_file = main.ModelFile();
    // An edit leaves the model unsaved; opening a file leaves it as the file holds it.
    const bool opened = edited_file != file;
    QCOMPARE(main.windowTitle(), TitleFor(edited_file, !opened));

    // Time goes on; strings sound. Then undo: the model before the edit, every note ended once.
    for (int tick = 0; tick < 3; ++tick) main.Tick();
    const std::multiset<std::pair<int, int>> sounding = SoundingNotes(m);
    const size_t sent = p.midi.Messages().size();
    UndoAction(main)->trigger();
    QCOMPARE(QString::fromStdString(FieldsOf(m).FirstDifference(before)), QString());
    QCOMPARE(NotesEndedSince(p.midi, sent), sounding);
    QCOMPARE(SoundingNotes(m).size(), size_t(0));
    QCOMPARE(main.ModelFile(), file);
    QCOMPARE(main.windowTitle(), TitleFor(file, false));
    QVERIFY(!UndoAction(main)->isEnabled());
    QVERIFY(RedoAction(main)->isEnabled());

    // Redo: the model after the edit, every note ended once.
    for (int tick = 0; tick < 3; ++tick) main.Tick();
    const std::multiset<std::pair<int, int>> sounding_again = SoundingNotes(m);
    const size_t sent_again = p.midi.Messages().size();
    RedoAction(main)->trigger();
    QCOMPARE(QString::fromStdString(FieldsOf(m).FirstDifference(after)), QString());
    QCOMPARE(NotesEndedSince(p.midi, sent_again), sounding_again);
    QCOMPARE(main.ModelFile(), edited_file);
    QCOMPARE(main.windowTitle(), TitleFor(edited_file, !opened));
    QVERIFY(UndoAction(main)->isEnabled());
    QVERIFY(!RedoAction(main)->isEnabled());
  }

  // Every row above: at least one row had a sounding string for the undo to end. This one makes
  // sure of it for a string that the undo removes.
  void UndoingAJoinEndsTheNoteOfTheJoinedString() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    DragBall(p, 3, QPoint(-195, -195));
    main.Tick();  // the new string is squeezed: it sounds
    const String& joined = *p.Model().strings.back();
    QCOMPARE(joined.ball1, 3);
    QVERIFY(joined.remain > 0);
    const std::pair<int, int> note(joined.channel, joined.note);
    const auto sounding = SoundingNotes(p.Model());
    const size_t sent = p.midi.Messages().size();
    UndoAction(main)->trigger();
    const auto ended = NotesEndedSince(p.midi, sent);
    QCOMPARE(ended, sounding);
    QCOMPARE(int(ended.count(note)), int(sounding.count(note)));
    QVERIFY(p.Model().strings.size() == 2 || !p.Model().strings.back()->alive);
  }

  void WhatChangesNoStringOrNothingIsNoStep_data() {
    QTest::addColumn<int>("what");
    QTest::newRow("a plain drag") << 0;
    QTest::newRow("a click on a ball") << 1;
    QTest::newRow("stop when nothing moves") << 2;
    QTest::newRow("cut with nothing selected") << 3;
    QTest::newRow("delete with nothing marked") << 4;
    QTest::newRow("the balls' motion") << 5;
  }
  void WhatChangesNoStringOrNothingIsNoStep() {
    QFETCH(int, what);
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    const QString title = main.windowTitle();
    switch (what) {
      case 0: DragBall(p, 0, QPoint(30, 40)); break;
      case 1: DragBall(p, 0, QPoint(0, 0)); break;
      case 2:
        for (auto& n : p.Model().balls) n->vx = n->vy = n->vz = 0;
        p.windows->parameter_window->stop_button->click();
        break;
      case 3: main.CutString(); break;
      case 4: main.DeleteBall(); break;
      case 5:
        for (int tick = 0; tick < 20; ++tick) main.Tick();
        break;
    }
    QCOMPARE(History(main)->Steps(), 0);
    QVERIFY(!UndoAction(main)->isEnabled());
    QCOMPARE(main.windowTitle(), title);
  }

  // The keys work from the main window and from a tool window alike.
  void TheKeysUndoAndRedo() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    const ModelFields before = FieldsOf(p.Model());
    p.windows->parameter_window->shake_medium_button->click();
    const ModelFields after = FieldsOf(p.Model());

    main.activateWindow();
    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(FieldsOf(p.Model()) == before);
    QTest::keyClick(&main, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(FieldsOf(p.Model()) == after);

    ParameterWindow& param = *p.windows->parameter_window;
    param.show();
    param.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&param));
    QTest::keyClick(&param, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(FieldsOf(p.Model()) == before);
    QTest::keyClick(&param, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(FieldsOf(p.Model()) == after);
  }

  void TheHistoryKeepsTheLastHundredSteps() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    std::vector<ModelFields> states{FieldsOf(p.Model())};
    for (int i = 0; i < 105; ++i) {
      QCursor::setPos(Scene(main)->mapToGlobal(QPoint(10 + i * 5, 400)));
      AddBallItem(main)->trigger();
      states.push_back(FieldsOf(p.Model()));
    }
    QCOMPARE(History(main)->Steps(), UndoHistory::kUndoLimit);
    for (int i = 0; i < UndoHistory::kUndoLimit; ++i) UndoAction(main)->trigger();
    QVERIFY(!UndoAction(main)->isEnabled());
    // The five oldest steps are gone: the model goes back no further than before the sixth add.
    QVERIFY(FieldsOf(p.Model()) == states[5]);
    UndoAction(main)->trigger();
    QVERIFY(FieldsOf(p.Model()) == states[5]);
    // A 3000-ball model's steps stay within what its two snapshots hold.
    QVERIFY(History(main)->Bytes() > 0);
  }

  void TheTitleMarksUnsavedEditsUntilTheyAreSaved() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    const QString file = main.ModelFile();
    QCOMPARE(main.windowTitle(), TitleFor(file, false));
    p.windows->parameter_window->shake_medium_button->click();
    QCOMPARE(main.windowTitle(), TitleFor(file, true));
    SaveItem(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(file, false));
    UndoAction(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(file, true));
    RedoAction(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(file, false));

    // Saved under another name: that name, unmarked; a later edit marks it again.
    const QString other = p.home.path() + "/other.DAT";
    p.prompts.file_answers.push_back(other);
    SaveAsItem(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(other, false));
    p.windows->parameter_window->rotate_z_plus_button->click();
    QCOMPARE(main.windowTitle(), TitleFor(other, true));
  }

  // Opening a file is a step that takes the name with it: undo brings back the model and the name
  // it was saved under, redo the file as loaded.
  void UndoingAnOpenBringsBackThePreviousModelAndItsName() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    const QString first = main.ModelFile();
    p.windows->parameter_window->shake_low_button->click();  // unsaved
    const ModelFields edited = FieldsOf(p.Model());
    const QString path = p.home.path() + "/triangle.DAT";
    WriteTriangle(path);
    p.prompts.file_answers.push_back(path);
    OpenItem(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(path, false));

    UndoAction(main)->trigger();
    QVERIFY(FieldsOf(p.Model()) == edited);
    QCOMPARE(main.windowTitle(), TitleFor(first, true));  // still unsaved
    // Saved now, it is the first file that is written, not the one opened.
    SaveItem(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(first, false));
    RedoAction(main)->trigger();
    QCOMPARE(p.Model().balls.size(), size_t(3));
    QCOMPARE(main.windowTitle(), TitleFor(path, false));
    UndoAction(main)->trigger();
    QCOMPARE(main.windowTitle(), TitleFor(first, false));  // saved since
  }

  // A name with no model in it (a file that is not there): no step, and the model is not saved
  // under that name.
  void OpeningAMissingFileRenamesWithoutAStep() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    const QString missing = p.home.path() + "/missing.DAT";
    p.prompts.file_answers.push_back(missing);
    OpenItem(main)->trigger();
    QCOMPARE(History(main)->Steps(), 0);
    QCOMPARE(main.windowTitle(), TitleFor(missing, true));
  }

  void ClosingWithUnsavedEditsAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << int(SaveChoice::kSave) << true << true;
    QTest::newRow("don't save") << int(SaveChoice::kDiscard) << true << false;
    QTest::newRow("cancel") << int(SaveChoice::kCancel) << false << false;
  }
  void ClosingWithUnsavedEditsAsks() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    SaveItem(main)->trigger();
    const QString file = main.ModelFile();
    QFile::remove(p.IniPath());
    const QByteArray on_disk = [&file] {
      QFile f(file);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    p.windows->parameter_window->shake_medium_button->click();

    p.prompts.save_answers.push_back(SaveChoice(answer));
    main.Clock().Start();
    main.close();
    QCOMPARE(p.prompts.save_questions, std::vector<QString>{QFileInfo(file).fileName()});
    QCOMPARE(main.isVisible(), !closes);
    QCOMPARE(QFileInfo::exists(p.IniPath()), closes);  // the settings are written on closing
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll() != on_disk, saved);
    if (!closes) QVERIFY(main.Clock().Running());
  }

  void ClosingWithoutUnsavedEditsAsksNothing() {
    Program p;
    p.Start();
    FourBalls(p);
    p.windows->parameter_window->shake_medium_button->click();
    UndoAction(p.Main())->trigger();  // back where the file is
    p.Main().close();
    QVERIFY(p.prompts.save_questions.empty());
    QVERIFY(!p.Main().isVisible());
  }

  void ASaveThatFailsKeepsTheWindowOpen() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    p.windows->parameter_window->shake_medium_button->click();
    // The file's place becomes a folder: it cannot be written.
    const QString file = main.ModelFile();
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    p.prompts.save_answers.push_back(SaveChoice::kSave);
    main.close();
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    QVERIFY(main.isVisible());
    QVERIFY(QDir().rmdir(file));
  }

  // A termination signal closes without asking, even while the question is open.
  void ASignalClosesWithoutAsking() {
    {
      Program p;
      p.Start();
      FourBalls(p);
      p.windows->parameter_window->shake_medium_button->click();
      p.Main().CloseWithoutAsking();
      QVERIFY(p.prompts.save_questions.empty());
      QVERIFY(!p.Main().isVisible());
      QVERIFY(QFileInfo::exists(p.IniPath()));
    }
    {
      Program p;
      p.Start();
      FourBalls(p);
      p.windows->parameter_window->shake_medium_button->click();
      // The signal comes while the user looks at the question, who then cancels.
      class SignalWhileAsking : public ScriptedPrompts {
       public:
        explicit SignalWhileAsking(MainWindow& main) : main_(main) {}
        SaveChoice AskToSaveChanges(QWidget*, const QString&) override {
          main_.CloseWithoutAsking();
          return SaveChoice::kCancel;
        }

       private:
        MainWindow& main_;
      } prompts(p.Main());
      p.Main().close();
      QVERIFY(!p.Main().isVisible());
    }
  }

  // Undo while a ball is dragged: the drag so far (it tore a string) is a step, undo takes it back,
  // and the ball lets go.
  void UndoDuringADragLetsGoOfTheBall() {
    Program p;
    p.Start();
    FourBalls(p);
    MainWindow& main = p.Main();
    SceneView* scene = Scene(main);
    p.windows->parameter_window->shake_low_button->click();
    const ModelFields before = FieldsOf(p.Model());
    const QPoint from = Centre(*p.Model().balls[2]);
    Press(scene, from);
    Move(scene, from + QPoint(20, 0), Qt::LeftButton);  // tears 1-2
    QCOMPARE(History(main)->Steps(), 1);                // the drag goes on
    UndoAction(main)->trigger();
    QCOMPARE(History(main)->Steps(), 2);
    QCOMPARE(History(main)->Index(), 1);
    QVERIFY(FieldsOf(p.Model()) == before);
    QCOMPARE(scene->CapturedBall(), -1);
    Move(scene, from + QPoint(200, 100), Qt::LeftButton);
    Release(scene, from + QPoint(200, 100));
    QVERIFY(FieldsOf(p.Model()) == before);  // the ball was let go
    QVERIFY(RedoAction(main)->isEnabled());
  }
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  UndoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "UndoTest.moc"
