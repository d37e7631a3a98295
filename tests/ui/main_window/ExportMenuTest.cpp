// The file menu's export on the whole program: where the item is, what it says with nothing played,
// the files it writes, the messages of a failed export, and cancelling from the progress dialog,
// while the simulation goes on.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>

#include "app/TambleApplication.h"
#include "export/ExportFormat.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "tests/helpers/FileSizeLimit.h"
#include "tests/helpers/ProgramFixture.h"
#include "ui/tool_windows/DesignWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

QAction* ExportItem(MainWindow& main) {
  return main.findChild<QAction*>(QStringLiteral("ExportItem"));
}

// Plays a note on each of the two string channels through the program's port.
void PlaySomeNotes(MainWindow& main) {
  MidiPort& port = main.Edit().port();
  port.NoteOn(0, 64, 100);
  port.NoteOn(1, 52, 90);
  port.NoteOn(0, 64, 0);
  port.NoteOn(1, 52, 0);
}

// The files in a folder, sorted.
QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

}  // namespace

class ExportMenuTest : public QObject {
  Q_OBJECT

  QTemporaryDir out_;

  // Chooses the menu item and waits until the export it starts has ended.
  static void ExportAndWait(MainWindow& main) {
    QAction* item = ExportItem(main);
    item->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(item->isEnabled(), 30000);
  }

 private slots:
  void init() {
    for (const QString& name : Files(out_.path())) QFile::remove(out_.filePath(name));
  }

  void TheItemFollowsSaveAsAndSaysSoWhenNothingWasPlayed() {
    Program p;
    p.Start(false);  // the clock has not started: only the programs and volumes have gone out
    MainWindow& main = p.Main();
    QAction* item = ExportItem(main);
    QVERIFY(item);
    const QList<QAction*> file_menu = FileMenu(main)->actions();
    QCOMPARE(file_menu.indexOf(item), file_menu.indexOf(SaveAsItem(main)) + 1);
    QCOMPARE(item->text(), QStringLiteral("演奏を書き出す(&E)..."));

    item->trigger();
    QCOMPARE(p.prompts.messages.size(), size_t(1));
    QVERIFY2(p.prompts.messages[0].contains("書き出す演奏がありません"),
             qPrintable(p.prompts.messages[0]));
    QVERIFY(p.prompts.file_questions.empty());
    QVERIFY(p.prompts.errors.empty());
  }

  void WritesWhatWasPlayedAsTheNameOrTheFilterSays() {
    Program p;
    p.Start(false);
    MainWindow& main = p.Main();
    PlaySomeNotes(main);

    // A name with its extension, then one without: the filter chosen gives it.
    p.prompts.file_answers.push_back(out_.filePath("played.mid"));
    ExportAndWait(main);
    p.prompts.filter_answers.push_back("WAV (*.wav)");
    p.prompts.file_answers.push_back(out_.filePath("no extension"));
    ExportAndWait(main);
    QVERIFY(p.prompts.errors.empty());
    QCOMPARE(Files(out_.path()), QStringList({"no extension.wav", "played.mid"}));
    QVERIFY(QFileInfo(out_.filePath("played.mid")).size() > 50);
    QVERIFY(QFileInfo(out_.filePath("no extension.wav")).size() > 48000 * 4 * 2);

    // The dialog offers the four kinds and asks before replacing a file; the next one starts where
    // the last export went, as the kind chosen last.
    QCOMPARE(p.prompts.file_questions.size(), size_t(2));
    const FileDialogOptions& first = p.prompts.file_questions[0];
    QCOMPARE(first.filter, QStringLiteral("Standard MIDI File (*.mid);;WAV (*.wav);;FLAC (*.flac);;"
                                          "Ogg Vorbis (*.ogg)"));
    QVERIFY(first.confirm_overwrite);
    QVERIFY(first.suffix_from_filter);
    // The model has no file yet (the window was never shown): the program's name stands in.
    QVERIFY2(first.file_name.endsWith("/Tamble.mid"), qPrintable(first.file_name));
    p.prompts.file_answers.push_back(std::nullopt);  // cancelled: nothing happens
    ExportItem(main)->trigger();
    QCOMPARE(p.prompts.file_questions[2].directory, out_.path());
    QCOMPARE(p.prompts.file_questions[2].selected_filter, QStringLiteral("WAV (*.wav)"));
    QCOMPARE(Files(out_.path()).size(), 2);
  }

  // A name whose extension is none of the four kinds gets a message naming them, and nothing is
  // written (not "perf.mp3.mid").
  void AnUnknownExtensionIsToldAndNamesTheKinds() {
    Program p;
    p.Start(false);
    MainWindow& main = p.Main();
    PlaySomeNotes(main);
    p.prompts.file_answers.push_back(out_.filePath("perf.mp3"));
    ExportItem(main)->trigger();
    QTRY_VERIFY(ExportItem(main)->isEnabled());
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    const QString& message = p.prompts.errors[0];
    for (const char* part : {"perf.mp3", ".mid", ".wav", ".flac", ".ogg"}) {
      QVERIFY2(message.contains(QLatin1String(part)), qPrintable(message));
    }
    QVERIFY(Files(out_.path()).isEmpty());
  }

  // The dialog starts where the last export went, else in the user's music folder (else where the
  // settings live); the model dialogs and the picture dialog start where their last file was, else
  // where the settings live: never in the program's own folder.
  void DialogsStartWhereTheUsersFilesAre() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    const QString home = p.home.path();
    // Open and save: the folder of the model file (Default.DAT, where the settings are).
    p.prompts.file_answers.push_back(std::nullopt);
    OpenItem(main)->trigger();
    QCOMPARE(p.prompts.file_questions.back().directory, home);
    // A model saved elsewhere: both dialogs start there next.
    QVERIFY(QDir(home).mkpath("models"));
    p.prompts.file_answers.push_back(home + "/models/mine.DAT");
    SaveAsItem(main)->trigger();
    QCOMPARE(p.prompts.file_questions.back().directory, home);
    p.prompts.file_answers.push_back(std::nullopt);
    OpenItem(main)->trigger();
    QCOMPARE(p.prompts.file_questions.back().directory, home + "/models");
    p.prompts.file_answers.push_back(std::nullopt);
    SaveAsItem(main)->trigger();
    QCOMPARE(p.prompts.file_questions.back().directory, home + "/models");
    // The picture: where the settings are, then where the last one came from.
    DesignWindow& design = *p.windows->design_window;
    p.prompts.file_answers.push_back(std::nullopt);
    design.ChoosePicture();
    QCOMPARE(p.prompts.file_questions.back().directory, home);
    QVERIFY(QDir(home).mkpath("pictures"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(home + "/pictures/red.png"));
    p.prompts.file_answers.push_back(home + "/pictures/red.png");
    design.ChoosePicture();
    p.prompts.file_answers.push_back(std::nullopt);
    design.ChoosePicture();
    QCOMPARE(p.prompts.file_questions.back().directory, home + "/pictures");
    // The export: not the working folder either.
    PlaySomeNotes(main);
    p.prompts.file_answers.push_back(std::nullopt);
    ExportItem(main)->trigger();
    QVERIFY(p.prompts.file_questions.back().directory != QDir::currentPath());
    QVERIFY(QFileInfo(p.prompts.file_questions.back().directory).isDir());
  }

  void AFailedExportNamesTheFileAndTheReasonAndLeavesNoFile() {
    Program p;
    p.Start(false);
    MainWindow& main = p.Main();
    PlaySomeNotes(main);

    const QString nowhere = out_.filePath("missing/played.mid");
    p.prompts.file_answers.push_back(nowhere);
    ExportAndWait(main);
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    QVERIFY2(p.prompts.errors[0].contains(QDir::toNativeSeparators(nowhere)) &&
                 p.prompts.errors[0].contains("No such file or directory"),
             qPrintable(p.prompts.errors[0]));

#ifndef _WIN32
    // A disk that fills up while the sound is written.
    const QString full = out_.filePath("played.wav");
    p.prompts.file_answers.push_back(full);
    {
      FileSizeLimit limit(4096);
      ExportAndWait(main);
    }
    QCOMPARE(p.prompts.errors.size(), size_t(2));
    QVERIFY2(p.prompts.errors[1].contains(QDir::toNativeSeparators(full)) &&
                 p.prompts.errors[1].contains("File too large"),
             qPrintable(p.prompts.errors[1]));
#endif
    QVERIFY(Files(out_.path()).isEmpty());
  }

  // The message of a failed export is the only dialog left: the progress dialog is gone before it
  // comes, and does not come up over it later (as it would once its showing delay ran out) to
  // block its OK button.
  void TheProgressDialogIsGoneBeforeTheMessageOfAFailure() {
    Program p;
    p.Start(false);
    MainWindow& main = p.Main();
    PlaySomeNotes(main);
    // Answers as a message box does: it stays open a while, with the event loop running.
    struct LingeringPrompts : ScriptedPrompts {
      bool progress_shown = false;
      void ShowError(QWidget* parent, const QString& text) override {
        ScriptedPrompts::ShowError(parent, text);
        for (int waited = 0; waited < 1500; waited += 50) {
          QTest::qWait(50);
          for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(window) && window->isVisible()) {
              progress_shown = true;
            }
          }
        }
      }
    } prompts;
    prompts.file_answers.push_back(out_.filePath("missing/played.wav"));
    ExportAndWait(main);
    SetPrompts(&p.prompts);
    QCOMPARE(prompts.errors.size(), size_t(1));
    QVERIFY(!prompts.progress_shown);
    QVERIFY(!main.findChild<QProgressDialog*>());
  }

  // Ten minutes of music take a moment to render: the progress dialog shows and cancels, the
  // simulation keeps its beat meanwhile, and no file is left.
  void CancellingFromTheProgressDialogLeavesNoFileWhileTheSimulationGoesOn() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    ManualCaptureClock clock;
    clock.now_us = 1'000'000'000'000;  // after anything the system clock gave
    main.Capture().SetClock(&clock);
    for (int i = 0; i < 600; ++i) {
      clock.now_us += 1'000'000;
      main.Edit().port().NoteOn(0, 60 + i % 24, 100);
      clock.now_us += 500'000;
      main.Edit().port().NoteOn(0, 60 + i % 24, 0);
    }
    main.Capture().SetClock(nullptr);

    // Ogg Vorbis, the slowest to write: still going when the button is pressed.
    const QString target = out_.filePath("long.ogg");
    p.prompts.file_answers.push_back(target);
    ExportItem(main)->trigger();
    QVERIFY(!ExportItem(main)->isEnabled());
    auto* dialog = main.findChild<QProgressDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->value() > 0, 10000);

    // The timer goes on ticking: every tick sends two pitch bends.
    const size_t before = p.midi.events.size();
    p.LetTicksRun(500);
    QVERIFY2(p.midi.events.size() >= before + 2 * 5,
             qPrintable(QString::number(p.midi.events.size() - before)));
    QVERIFY(main.Clock().Running());

    // The user presses the dialog's button.
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
    cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(ExportItem(main)->isEnabled(), 10000);
    QVERIFY(p.prompts.errors.empty());
    QVERIFY(Files(out_.path()).isEmpty());
    QTRY_VERIFY(!main.findChild<QProgressDialog*>());
  }
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  ExportMenuTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ExportMenuTest.moc"
