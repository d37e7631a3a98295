// The main window's mouse and commands: presses on the background, the popup menu, dragging balls,
// adding and deleting balls, cutting strings, opening and saving model files.
#include <unistd.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <cerrno>
#include <cstring>

#include "tests/helpers/ProgramFixture.h"
#include "ui/tool_windows/ParameterWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// Two horizontal strings: balls 0 and 1 at y 100 (string 0 runs along y 106 from x 106 to 206),
// balls 2 and 3 at y 300 (string 1 along y 306).
void TwoStrings(Program& p) {
  // The second list names each string by the indices of the two balls it joins, so {0, 1} becomes
  // string 0 and {2, 3} string 1. The tests below address balls and strings by these indices.
  p.Scene({QPoint(100, 100), QPoint(200, 100), QPoint(100, 300), QPoint(200, 300)},
          {{0, 1}, {2, 3}});
}

// Finds the selection by comparing the model's pointer with each string it owns. The result is -1
// when nothing is selected, the same value the data rows use for "none".
int Selected(Program& p) {
  for (size_t i = 0; i < p.Model().strings.size(); ++i) {
    if (p.Model().selected_string == p.Model().strings[i].get()) return int(i);
  }
  return -1;
}

// Writes the bytes as given: the file is not opened in text mode, so the "\r\n" in the test data
// stays as it is. The file is closed on return, before the program opens it. A failed QVERIFY here
// records the failure but returns only from this helper; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

}  // namespace

// Tests what mouse events and menu commands do to the model and the window. Each test starts a
// Program of its own, usually replaces the model with a small scene whose pixel positions are
// known, sends events to the scene view or triggers a menu item, and then reads the model, the
// menus, the scripted prompts or the recorded MIDI messages. File dialogs are answered from a
// queue that has to be filled before the menu item is triggered.
class MainWindowMouseTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls this after each test and each data row, also after a failed check has left the
  // test early. A popup menu left open would otherwise still be there for the next row.
  void cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  void BackgroundPresses_data() {
    QTest::addColumn<int>("preselected");  // string selected before the press, or -1
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("selected");  // string selected after the press, or -1
    // The press is at y 108 and the string at y 106: a press two pixels off still counts as on the
    // string. The right-button row at y 104 checks the other side.
    QTest::newRow("left on a string") << -1 << int(Qt::LeftButton) << QPoint(150, 108) << 0;
    QTest::newRow("left on empty background clears")
        << 0 << int(Qt::LeftButton) << QPoint(400, 200) << -1;
    QTest::newRow("left on another string") << 0 << int(Qt::LeftButton) << QPoint(150, 306) << 1;
    QTest::newRow("right on empty background, none selected")
        << -1 << int(Qt::RightButton) << QPoint(400, 200) << -1;
    QTest::newRow("right on a string, none selected")
        << -1 << int(Qt::RightButton) << QPoint(150, 104) << 0;
    // The same point, with the same string selected before, moves the selection to string 1 under
    // the left button. The right button keeps string 0, so the popup's cut command still applies
    // to it.
    QTest::newRow("right elsewhere keeps the selection")
        << 0 << int(Qt::RightButton) << QPoint(150, 306) << 0;
    QTest::newRow("middle with a selection does nothing")
        << 0 << int(Qt::MiddleButton) << QPoint(150, 306) << 0;
    QTest::newRow("middle without a selection selects")
        << -1 << int(Qt::MiddleButton) << QPoint(150, 306) << 1;
  }
  void BackgroundPresses() {
    QFETCH(int, preselected);
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(int, selected);
    Program p;
    p.Start();
    TwoStrings(p);
    MainWindow& main = p.Main();
    // The selection is made with a real click on the string, not by setting the pointer, and is
    // checked before the press under test.
    if (preselected >= 0) {
      const QPoint on_string = preselected == 0 ? QPoint(150, 106) : QPoint(150, 306);
      Press(Scene(main), on_string);
      Release(Scene(main), on_string);
      QCOMPARE(Selected(p), preselected);
    }
    // Marked by hand, so that the check after the press can see the mark go.
    p.Model().balls[2]->marked = true;

    Press(Scene(main), at, Qt::MouseButton(button));
    QCOMPARE(Selected(p), selected);
    // Any press on the background clears the marked ball.
    QVERIFY(!p.Model().balls[2]->marked);

    // On the background the popup opens at the press itself, where the pointer is. On a ball it
    // waits for the release, as the next test shows.
    const bool right = button == Qt::RightButton;
    QCOMPARE(PopupMenu(main)->isVisible(), right);
    if (right) {
      QCOMPARE(PopupMenu(main)->pos(), Scene(main)->mapToGlobal(at));
      QVERIFY(!DeleteBallItem(main)->isEnabled());
      QCOMPARE(CutStringAction(main)->isEnabled(), selected >= 0);
      // The popup's cut command cuts the selected string and no other.
      CutStringAction(main)->trigger();
      PopupMenu(main)->close();
      // With string 0 selected, string 0 must be dead and string 1 alive. With -1, i != selected
      // holds for both, so neither may have been cut.
      for (int i = 0; i < 2; ++i) QCOMPARE(p.Model().strings[i]->alive, i != selected);
      QVERIFY(p.Model().selected_string == nullptr);
    }
  }

  void RightClickOnABallMarksItAndTheDeleteCommandRemovesIt() {
    Program p;
    p.Start();
    TwoStrings(p);
    MainWindow& main = p.Main();
    // A mark on another ball beforehand shows that the right click moves the mark and does not add
    // a second one.
    p.Model().balls[3]->marked = true;

    Press(Scene(main), QPoint(104, 104), Qt::RightButton);
    QVERIFY(!PopupMenu(main)->isVisible());
    Release(Scene(main), QPoint(104, 104), Qt::RightButton);
    QVERIFY(p.Model().balls[0]->marked);
    QVERIFY(!p.Model().balls[3]->marked);
    QVERIFY(PopupMenu(main)->isVisible());
    // The popup opens 6 pixels in from the ball's position of (100, 100), where its string ends,
    // and not at the click at (104, 104).
    QCOMPARE(PopupMenu(main)->pos(), Scene(main)->mapToGlobal(QPoint(106, 106)));
    QVERIFY(DeleteBallItem(main)->isEnabled());
    QVERIFY(!CutStringAction(main)->isEnabled());

    DeleteBallItem(main)->trigger();
    PopupMenu(main)->close();
    QVERIFY(!p.Model().balls[0]->alive);
    QVERIFY(!p.Model().balls[0]->shape->visible);
    // Deleting a ball takes the strings tied to it along; string 1 joins two other balls and
    // stays.
    QVERIFY(!p.Model().strings[0]->alive);
    QVERIFY(p.Model().strings[1]->alive);
    // The deleted ball stays in the list with alive false, so the indices by which strings refer
    // to the other balls do not shift.
    QCOMPARE(p.Model().balls.size(), size_t(4));
    QVERIFY(main.Clock().Running());
  }

  // Ctrl turns off both effects of a drag: the overlong string stays whole, and no string is made
  // to the ball that is reached.
  void DraggingTearsAStringAndJoinsAnotherBall_data() {
    QTest::addColumn<bool>("ctrl");
    QTest::newRow("plain drag") << false;
    QTest::newRow("with Ctrl held") << true;
  }
  void DraggingTearsAStringAndJoinsAnotherBall() {
    QFETCH(bool, ctrl);
    const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    Program p;
    p.Start();
    // Ball 0 is tied to ball 1; ball 2 stands alone.
    p.Scene({QPoint(100, 100), QPoint(130, 100), QPoint(400, 300)}, {{0, 1}});
    Structure& m = p.Model();
    SceneView* scene = Scene(p.Main());

    // The ball is at (100, 100), so it is grabbed 5 pixels in on both axes. That offset is kept
    // throughout the drag: the pointer at x 380 puts the ball at 380 - 5 = 375.
    Press(scene, QPoint(105, 105));
    QVERIFY(m.balls[0]->held);
    QCOMPARE(scene->CapturedBall(), 0);
    QCOMPARE(m.balls[0]->shape->brush, m.col_selected);

    // Far outside the ball's old place: the ball holds the mouse and follows.
    Move(scene, QPoint(380, 105), Qt::LeftButton, mods);
    QCOMPARE(m.balls[0]->x, 375.0);
    m.Step(true);  // measures the string: now longer than four rest lengths
    m.Draw();
    QVERIFY(m.strings[0]->length > 4 * m.best_len);
    // One more pixel of movement, now that the string's new length has been measured, is what
    // tears it.
    Move(scene, QPoint(381, 105), Qt::LeftButton, mods);
    QCOMPARE(m.strings[0]->alive, ctrl);

    // Within half a rest length of ball 2: joined.
    Move(scene, QPoint(395, 305), Qt::LeftButton, mods);
    // The pointer at (395, 305) less the grab offset puts the ball at (390, 300), 10 pixels from
    // ball 2 at (400, 300).
    QCOMPARE(m.balls[0]->x, 390.0);
    bool joined = false;
    // A torn string stays in the list, so alive has to be checked too. The new string has the
    // dragged ball as ball1 and the ball it reached as ball2.
    for (const auto& b : m.strings) joined = joined || (b->alive && b->ball1 == 0 && b->ball2 == 2);
    QCOMPARE(joined, !ctrl);

    Release(scene, QPoint(395, 305));
    QVERIFY(!m.balls[0]->held);
    QCOMPARE(scene->CapturedBall(), -1);
    // The long drag leaves no speed behind: the ball is let go at rest.
    QCOMPARE(m.balls[0]->vx, 0.0);
    QCOMPARE(m.balls[0]->vy, 0.0);
    QCOMPARE(m.balls[0]->shape->brush, m.col_ball_brush);
  }

  void MovesOverTheBackgroundFeedTheHoverBrakeAndLetGo() {
    Program p;
    p.Start();
    TwoStrings(p);
    // Set in the model without a press, so the view has no captured ball and the move goes to the
    // background, which lets go of the held ball.
    p.Model().balls[1]->held = true;
    Move(Scene(p.Main()), QPoint(400, 250));
    QVERIFY(p.Model().Hovering());
    QCOMPARE(p.Model().HoverX(), 400);
    QCOMPARE(p.Model().HoverY(), 250);
    QVERIFY(!p.Model().balls[1]->held);
  }

  void AddedBallSticksToTheCursorUntilTheBackgroundIsReached() {
    Program p;
    p.Start();
    TwoStrings(p);
    SceneView* scene = Scene(p.Main());
    // The new ball appears where the cursor is, so the cursor has to be placed before the command
    // is triggered.
    QCursor::setPos(scene->mapToGlobal(QPoint(250, 200)));
    AddBallItem(p.Main())->trigger();
    QCOMPARE(p.Model().balls.size(), size_t(5));
    Ball& ball = *p.Model().balls[4];
    QCOMPARE(ball.x, 250.0);
    QCOMPARE(ball.y, 200.0);
    QCOMPARE(ball.z, 500.0);
    QVERIFY(ball.held);

    // Moves over its own shape drag it (no ball was pressed before: the grab point is 0, 0).
    Move(scene, QPoint(255, 205));
    QCOMPARE(ball.x, 255.0);
    Move(scene, QPoint(258, 207));
    QCOMPARE(ball.x, 258.0);
    QCOMPARE(ball.y, 207.0);
    QVERIFY(ball.held);
    // The first move over the background lets it go.
    Move(scene, QPoint(500, 400));
    QVERIFY(!ball.held);
    // Letting go leaves the ball where the last move over it put it; it does not jump to the
    // pointer at x 500.
    QCOMPARE(ball.x, 258.0);
  }

  void OpenSilencesSoundingStringsBeforeLoading() {
    Program p;
    p.Start();
    TwoStrings(p);
    Structure& m = p.Model();
    // Both strings are made to look as if in the middle of a note, each on its own channel, so
    // that opening a file has something to silence.
    m.strings[0]->remain = 5;
    m.strings[0]->channel = 0;
    m.strings[0]->note = 64;
    m.strings[1]->remain = 2;
    m.strings[1]->channel = 1;
    m.strings[1]->note = 50;

    const QString path = p.home.path() + "/triangle.DAT";
    // A node line holds x, y and z separated by tabs; a bond line holds two node indices counted
    // from 0. These three nodes and three bonds form a closed triangle.
    WriteFile(path,
              "[Node]\r\n100\t120\t500\r\n160\t120\t500\r\n130\t180\t500\r\n"
              "[Bond]\r\n0\t1\r\n1\t2\r\n2\t0\r\n");
    p.prompts.file_answers.push_back(path);
    // Emptied last, so that the first messages found below are those sent by opening the file.
    p.midi.events.clear();
    OpenItem(p.Main())->trigger();

    const auto messages = p.midi.Messages();
    QVERIFY(messages.size() >= 2);
    // A note-on with velocity 0 ends a note in MIDI. The low half of the first byte is the
    // channel: 0x90 for string 0 on channel 0, 0x91 for string 1 on channel 1.
    QCOMPARE(messages[0], (std::vector<uint8_t>{0x90, 64, 0}));
    QCOMPARE(messages[1], (std::vector<uint8_t>{0x91, 50, 0}));
    QCOMPARE(m.balls.size(), size_t(3));
    QCOMPARE(m.strings.size(), size_t(3));
    QCOMPARE(p.Main().ModelFile(), path);
    QCOMPARE(p.Main().windowTitle(), "Tamble  - <" + QDir::toNativeSeparators(path) + ">");
    QVERIFY(p.Main().Clock().Running());

    const FileDialogOptions& asked = p.prompts.file_questions.at(0);
    QCOMPARE(asked.title, QStringLiteral("開く"));
    QCOMPARE(asked.file_name, QStringLiteral("*.DAT"));
    QCOMPARE(asked.directory, p.home.path());
    QCOMPARE(asked.default_suffix, QStringLiteral("DAT"));
  }

  void OpenCancelledChangesNothing() {
    Program p;
    p.Start();
    const QString before = p.Main().ModelFile();
    // No answer has been queued, which the scripted dialog treats as cancelled.
    OpenItem(p.Main())->trigger();
    QCOMPARE(p.prompts.file_questions.size(), size_t(1));
    QCOMPARE(p.Main().ModelFile(), before);
    QCOMPARE(p.Model().balls.size(), size_t(12));
    QVERIFY(p.Main().Clock().Running());
  }

  // Two ways a file cannot be read: no permission (which the superuser does not meet), and a read
  // that fails part-way (a process's own memory file, whose first page is never mapped).
  void OpenOfAFileThatCannotBeReadKeepsTheModelAndRestartsTheClock_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("error_number");
    QTest::newRow("no permission") << true << EACCES;
#ifdef __linux__
    QTest::newRow("read fails part-way") << false << EIO;
#endif
  }
  void OpenOfAFileThatCannotBeReadKeepsTheModelAndRestartsTheClock() {
    QFETCH(bool, locked);
    QFETCH(int, error_number);
    // Only the permission row is skipped; the row with the failing read also works for the
    // superuser.
    if (locked && ::geteuid() == 0)
      QSKIP("file permissions do not stop the superuser from reading");
    Program p;
    p.Start();
    const QString before = p.Main().ModelFile();
    QString path = QStringLiteral("/proc/self/mem");
    if (locked) {
      path = p.home.path() + "/locked.DAT";
      WriteFile(path, "[Node]\r\n1\t2\t500\r\n[Bond]\r\n");
      // An empty set of permissions takes the right to read away from the owner too. It has to
      // come after the writing.
      QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    p.prompts.file_answers.push_back(path);
    OpenItem(p.Main())->trigger();
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    // In the program's language, with the system's reason after the path.
    QVERIFY2(
        p.prompts.errors[0].startsWith(QDir::toNativeSeparators(path) + " を読み込めません\n") &&
            p.prompts.errors[0].contains(QString::fromLocal8Bit(std::strerror(error_number))),
        qPrintable(p.prompts.errors[0]));
    // The 12 balls of the starting model are still there, so the failed read has not emptied or
    // half replaced it.
    QCOMPARE(p.Model().balls.size(), size_t(12));
    QCOMPARE(p.Main().ModelFile(), before);
    QVERIFY(p.Main().Clock().Running());
  }

  void TheModelFileFilterMatchesBothCases() {
    Program p;
    p.Start();
    OpenItem(p.Main())->trigger();
    const QString filter = p.prompts.file_questions.at(0).filter;
    QVERIFY2(filter.startsWith(QStringLiteral("タンブル データファイル (")), qPrintable(filter));
    // Takes what stands between the first "(" and the next ")": "Name (*.a *.b)" gives "*.a *.b",
    // which is then split at the spaces.
    const QString patterns = filter.section('(', 1).section(')', 0, 0);
    for (const QString name : {"ring.dat", "RING.DAT"}) {
      bool matched = false;
      for (const QString& pattern : patterns.split(' ', Qt::SkipEmptyParts)) {
        // Matching is case-sensitive, so the filter itself has to cover both spellings, whatever
        // the platform's file dialog does.
        matched =
            matched ||
            QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(name).hasMatch();
      }
      QVERIFY2(matched, qPrintable(name));
    }
  }

  void SaveAndSaveAs() {
    Program p;
    p.Start();
    TwoStrings(p);
    p.Main().Clock().Start();
    const QString first = p.Main().ModelFile();
    SaveItem(p.Main())->trigger();
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("[Node]\r\n100\t100\t500\r\n200\t100\t500\r\n"));
    // Save writes to the current model file without asking, so the question read below as number 0
    // is the one from Save As.
    QVERIFY(p.prompts.file_questions.empty());

    const QString other = p.home.path() + "/other.DAT";
    p.prompts.file_answers.push_back(other);
    SaveAsItem(p.Main())->trigger();
    const FileDialogOptions& asked = p.prompts.file_questions.at(0);
    QCOMPARE(asked.title, QStringLiteral("保存"));
    QCOMPARE(asked.file_name, first);
    QVERIFY(asked.confirm_overwrite);
    QCOMPARE(p.Main().ModelFile(), other);
    QCOMPARE(p.Main().windowTitle(), "Tamble  - <" + QDir::toNativeSeparators(other) + ">");
    QVERIFY(QFile::exists(other));
    QVERIFY(p.Main().Clock().Running());
  }

  void SaveAsThatCannotWriteKeepsTheOldNameAndSaysWhy() {
    Program p;
    p.Start();
    const QString before = p.Main().ModelFile();
    const QString title = p.Main().windowTitle();
    // The parent folders do not exist, so opening the file for writing fails with ENOENT.
    const QString bad = p.home.path() + "/no/such/folder/x.DAT";
    p.prompts.file_answers.push_back(bad);
    SaveAsItem(p.Main())->trigger();
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    QVERIFY2(
        p.prompts.errors[0].startsWith(QDir::toNativeSeparators(bad) + " に書き込めません\n") &&
            p.prompts.errors[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT))),
        qPrintable(p.prompts.errors[0]));
    // The new name is taken over only after a successful write. Otherwise a later Save would go to
    // a path that cannot be written.
    QCOMPARE(p.Main().ModelFile(), before);
    QCOMPARE(p.Main().windowTitle(), title);
    QVERIFY(p.Main().Clock().Running());
  }
};

// Hands the test out as a plain QObject that the caller owns, so the class can stay private to
// this file. QTest finds the slots through the meta-object, which the moc include below defines.
std::unique_ptr<QObject> MakeMainFormMouseTest() { return std::make_unique<MainWindowMouseTest>(); }

#include "MainWindowMouseTest.moc"
