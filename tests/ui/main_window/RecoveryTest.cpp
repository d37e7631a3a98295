// The recovery copy of unsaved edits, through the running program: how a run ends decides what the
// next start offers, and restoring brings the edits back as unsaved edits of their file. A run
// "killed" here ends without closing its window, as a process that gets SIGKILL or loses its power
// does; a termination signal closes the window without asking, as SignalCloser does.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "model/file/RecoveryFile.h"
#include "settings/DataFolder.h"
#include "tests/helpers/ProgramFixture.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// A start with the last model of earlier runs, three balls joined by two strings, as its file
// holds them.
void StartWithThreeBalls(Program& p) {
  const QString file = p.home.path() + "/three.DAT";
  QFile model(file);
  QVERIFY(model.open(QIODevice::WriteOnly));
  model.write(
      "[Node]\r\n100\t100\t500\r\n160\t100\t500\r\n220\t100\t500\r\n"
      "[Bond]\r\n0\t1\r\n1\t2\r\n");
  model.close();
  p.WriteIni("[General]\r\nLastFile=" + file + "\r\n");
  p.Start();
  p.Main().Clock().Stop();  // the test moves nothing but what it edits
  QCOMPARE(p.Main().ModelFile(), file);
  QVERIFY(!p.Main().windowTitle().contains('*'));
}

int LiveStrings(Program& p) {
  int live = 0;
  for (const auto& string : p.Model().strings) live += string->alive ? 1 : 0;
  return live;
}

// An edit of the hand: the first string is cut (one step of the history).
void CutAString(Program& p) {
  Structure& model = p.Model();
  const Ball& from = *model.balls[0];
  const Ball& to = *model.balls[1];
  const int half = model.ball_d / 2;
  model.SelectStringAt(static_cast<int>((from.x + to.x) / 2) + half,
                       static_cast<int>((from.y + to.y) / 2) + half);
  QVERIFY(model.selected_string != nullptr);
  CutStringAction(p.Main())->trigger();
  QCOMPARE(LiveStrings(p), 1);
}

// The keeper's copy, due at once after the first edit of a run, is written.
void LetTheCopyBeWritten(Program& p) { p.LetTicksRun(50); }

enum class Ending { kSignal, kKillAfterACopy, kKillBeforeAnyCopy, kSaveThenKill, kClose };

void End(Program& p, Ending ending) {
  switch (ending) {
    case Ending::kSignal: p.Main().CloseWithoutAsking(); break;
    case Ending::kKillAfterACopy: LetTheCopyBeWritten(p); break;
    case Ending::kKillBeforeAnyCopy: break;  // the edit's copy was not written yet
    case Ending::kSaveThenKill:
      LetTheCopyBeWritten(p);
      SaveItem(p.Main())->trigger();
      break;
    case Ending::kClose:
      p.prompts.save_answers.push_back(SaveChoice::kDiscard);
      p.Main().close();
      break;
  }
  p.Destroy();
}

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void HowARunEndsDecidesWhatTheNextStartOffers_data() {
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("offered");
    QTest::newRow("edits, then a termination signal") << int(Ending::kSignal) << true;
    QTest::newRow("killed after a copy was written") << int(Ending::kKillAfterACopy) << true;
    QTest::newRow("killed before any copy") << int(Ending::kKillBeforeAnyCopy) << false;
    QTest::newRow("saved, then killed") << int(Ending::kSaveThenKill) << false;
    QTest::newRow("closed, the edits thrown away") << int(Ending::kClose) << false;
  }
  void HowARunEndsDecidesWhatTheNextStartOffers() {
    QFETCH(int, ending);
    QFETCH(bool, offered);
    Program p;
    StartWithThreeBalls(p);
    const QString file = p.Main().ModelFile();
    CutAString(p);
    End(p, Ending(ending));

    p.Start();
    QCOMPARE(p.prompts.restore_questions.size(), size_t(offered ? 1 : 0));
    if (!offered) {
      QCOMPARE(LiveStrings(p), ending == int(Ending::kSaveThenKill) ? 1 : 2);
      QVERIFY(!QFile::exists(RecoveryFilePath()));
      return;
    }
    // Restored: the edit is back, as an unsaved edit of its file, and undo takes it back to what
    // the file holds.
    QCOMPARE(p.prompts.restore_questions.front(), file);
    QCOMPARE(p.Main().ModelFile(), file);
    QCOMPARE(LiveStrings(p), 1);
    QVERIFY(p.Main().windowTitle().contains("*<"));
    UndoAction(p.Main())->trigger();
    QCOMPARE(LiveStrings(p), 2);
    QVERIFY(!p.Main().windowTitle().contains('*'));
  }

  void WithoutEditsNothingIsWrittenOrAsked() {
    Program p;
    StartWithThreeBalls(p);
    p.LetTicksRun(100);
    p.Main().CloseWithoutAsking();
    p.Destroy();
    QVERIFY(!QFile::exists(RecoveryFilePath()));
    p.Start();
    QVERIFY(p.prompts.restore_questions.empty());
  }

  void DiscardingRemovesTheCopy() {
    Program p;
    StartWithThreeBalls(p);
    CutAString(p);
    End(p, Ending::kSignal);
    p.prompts.restore_answers.push_back(RecoveryChoice::kDiscard);
    p.Start();
    QCOMPARE(p.prompts.restore_questions.size(), size_t(1));
    QVERIFY(!QFile::exists(RecoveryFilePath()));
    QCOMPARE(LiveStrings(p), 2);
    QVERIFY(!p.Main().windowTitle().contains('*'));
  }

  void TwoStartsInARowKeepTheEditsUntilTheyAreSaved() {
    Program p;
    StartWithThreeBalls(p);
    CutAString(p);
    End(p, Ending::kSignal);
    // Restored, not saved, and ended again by a signal: the next start offers the same edits.
    p.Start();
    QCOMPARE(LiveStrings(p), 1);
    End(p, Ending::kSignal);
    p.Start();
    QCOMPARE(p.prompts.restore_questions.size(), size_t(2));
    QCOMPARE(LiveStrings(p), 1);
    // Saved now: nothing is left to offer.
    SaveItem(p.Main())->trigger();
    End(p, Ending::kSignal);
    p.Start();
    QCOMPARE(p.prompts.restore_questions.size(), size_t(2));
    QCOMPARE(LiveStrings(p), 1);
  }

  void ACopyThatCannotBeReadIsPutAsideAndSaysSo() {
    Program p;
    StartWithThreeBalls(p);
    End(p, Ending::kSignal);
    QFile copy(RecoveryFilePath());
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write("this is not a recovery copy\n");
    copy.close();

    p.Start();
    QVERIFY(p.prompts.restore_questions.empty());
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    QVERIFY(p.prompts.errors.front().contains(QFileInfo(RecoveryFilePath()).fileName()));
    QCOMPARE(LiveStrings(p), 2);
    // Nothing is lost: the file is kept beside, where no later copy replaces it.
    QFile aside(RecoveryFilePath() + ".unreadable");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), QByteArray("this is not a recovery copy\n"));
  }

  void ACopyOfAModelFileThatIsGoneRestoresUnderItsName() {
    Program p;
    StartWithThreeBalls(p);
    CutAString(p);
    const QString file = p.Main().ModelFile();
    End(p, Ending::kSignal);
    QVERIFY(QFile::remove(file));

    p.Start();
    QCOMPARE(p.Main().ModelFile(), file);
    QCOMPARE(LiveStrings(p), 1);
    QVERIFY(p.Main().windowTitle().contains("*<"));
    // Saving writes the file again.
    SaveItem(p.Main())->trigger();
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(RecoveryFilePath()));
  }
};

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
