// The interface's languages on the whole program: in English nothing it shows holds Japanese (the
// windows, menus, popup menu, tool windows, About box, help window, file dialogs, progress dialog
// and every message it can show); no menu gives two items one mnemonic in either language;
// switching the language while the program runs gives exactly what a start in that language
// gives; and the language chosen in the menu is kept for the next start, and only then.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <functional>

#include "app/TambleApplication.h"
#include "export/ExportFormat.h"
#include "language/ExportMessages.h"
#include "language/Translations.h"
#include "language/UserMessages.h"
#include "model/file/TextFile.h"
#include "settings/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/PictureFile.h"
#include "settings/ProgramSettings.h"
#include "sound/MidiPort.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/VirtualMidiPort.h"
#include "tests/helpers/LanguageScope.h"
#include "tests/helpers/ProgramFixture.h"
#include "tests/helpers/ShownTexts.h"
#include "tests/helpers/UrlRecorder.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/help/Help.h"
#include "ui/help/HelpWindow.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

constexpr int kHelpContexts[] = {kHelpMainWindow, kHelpSettingsAndMouse, kHelpSound,
                                 kHelpParameters, kHelpDesign,           kHelpAbout,
                                 kHelpFileMenu};

// The main window's menus: the menu bar's and the popup menu.
QList<QMenu*> Menus(const MainWindow& main) {
  QList<QMenu*> menus;
  for (QAction* action : main.menuBar()->actions()) {
    if (action->menu()) menus << action->menu();
  }
  menus << PopupMenu(main);
  return menus;
}

// Every menu under `menu`, itself first.
QList<QMenu*> MenuTree(QMenu* menu) {
  QList<QMenu*> menus{menu};
  for (QAction* action : menu->actions()) {
    if (action->menu()) menus << MenuTree(action->menu());
  }
  return menus;
}

QAction* LanguageMenu(const MainWindow& main, InterfaceLanguage language) {
  return Component<QAction>(main, qPrintable("Language_" + LanguageCode(language) + "_Item"));
}

// What the program shows in its windows and menus, with where each thing is: the same however
// the program came to be in its language.
QStringList Snapshot(Program& p) {
  MainWindow& main = p.Main();
  QStringList shown = ShownTexts(main);
  for (QMenu* menu : Menus(main)) shown << MenuTexts(*menu);
  for (QWidget* window : {static_cast<QWidget*>(p.windows->sound_window),
                          static_cast<QWidget*>(p.windows->parameter_window),
                          static_cast<QWidget*>(p.windows->design_window),
                          static_cast<QWidget*>(p.windows->about_box)}) {
    shown << ShownTexts(*window) << Geometries(*window);
  }
  if (HelpWindow* help = p.windows->help->Window()) {
    shown << ShownTexts(*help) << help->CurrentPage().toString() << help->browser->toPlainText();
  }
  // Each program has a folder of its own, which the main window's title names.
  shown.replaceInStrings(p.home.path(), QStringLiteral("<home>"));
  return shown;
}

// Shows every window of the program: the tool windows and a help page.
void ShowEverything(Program& p) {
  for (QWidget* window : {static_cast<QWidget*>(p.windows->sound_window),
                          static_cast<QWidget*>(p.windows->parameter_window),
                          static_cast<QWidget*>(p.windows->design_window)}) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  ShowHelpContext(kHelpSound);
}

}  // namespace

class InterfaceLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // No test may start the desktop's browser.
    QDesktopServices::setUrlHandler("file", &browser_, "Open");
  }
  void cleanup() { QDesktopServices::unsetUrlHandler("file"); }

  void EverythingShownInEnglishIsEnglish() {
    const LanguageScope english(InterfaceLanguage::kEnglish);
    Program p;
    // A setting that cannot be read: the message at the start.
    p.WriteIni("[Parameters]\ndecay=x\n");
    p.midi.device_names = {kBuiltInSynthName, "Midi Through Port-0", kVirtualPortName};
    p.Start();
    MainWindow& main = p.Main();
    ShowEverything(p);
    // Every window, menu and submenu, the popup menu with every item it may show.
    RestoreSizeItem(main)->setVisible(true);
    QStringList shown = Snapshot(p);

    // Every help page, as each help context opens it.
    HelpWindow* help = p.windows->help->Window();
    QVERIFY(help);
    for (int context : kHelpContexts) {
      ShowHelpContext(context);
      QVERIFY2(help->CurrentPage().path().contains("/en/"), qPrintable(help->CurrentPage().path()));
      shown << help->browser->documentTitle() << help->browser->toPlainText();
    }
    ShowHelpContents();
    shown << help->browser->documentTitle() << help->browser->toPlainText();
    help->ShowHelpPage(QUrl::fromLocalFile(HelpFolder() + "/no-such-page.html"));
    shown << help->message_label->text();

    // The file dialogs: open, save as, export, the background picture.
    p.prompts.file_answers = {std::nullopt};
    OpenItem(main)->trigger();
    p.prompts.file_answers = {QDir(p.home.path()).filePath("no-such-folder/x.DAT")};
    SaveAsItem(main)->trigger();  // a file that cannot be written: a message
    QTemporaryDir out;
    main.Edit().port().NoteOn(0, 64, 100);
    main.Edit().port().NoteOn(0, 64, 0);
    p.prompts.file_answers = {out.filePath("played.mid")};
    main.findChild<QAction*>(QStringLiteral("ExportItem"))->trigger();
    // The progress dialog, made at once and shown only for a long export.
    if (auto* progress = main.findChild<QProgressDialog*>()) {
      shown << progress->labelText() << progress->windowTitle();
      for (const QPushButton* button : progress->findChildren<QPushButton*>()) {
        shown << button->text();
      }
    }
    const QAction* export_item = main.findChild<QAction*>(QStringLiteral("ExportItem"));
    QTRY_VERIFY_WITH_TIMEOUT(export_item->isEnabled(), 30000);
    const QString not_a_picture = out.filePath("notes.png");
    {
      QFile file(not_a_picture);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("no picture");
    }
    p.prompts.file_answers = {not_a_picture};
    p.windows->design_window->choose_picture_button->click();
    for (const FileDialogOptions& asked : p.prompts.file_questions) {
      shown << asked.title << asked.filter;
    }
    QCOMPARE(p.prompts.file_questions.size(), size_t(4));

    // What the program says when there is nothing to export, and when it cannot write its
    // settings at closing.
    Program silent;
    silent.Start(false);
    silent.Main().findChild<QAction*>(QStringLiteral("ExportItem"))->trigger();
    QVERIFY(QFile::remove(silent.IniPath()));
    QVERIFY(QDir().mkpath(silent.IniPath()));
    silent.Main().close();
    shown << QStringList(silent.prompts.messages.begin(), silent.prompts.messages.end())
          << QStringList(silent.prompts.errors.begin(), silent.prompts.errors.end());
    QCOMPARE(silent.prompts.messages.size(), size_t(1));
    QCOMPARE(silent.prompts.errors.size(), size_t(1));

    // The messages the run above could reach (the unreadable setting, the file that could not be
    // written, the picture that is none), and those a test cannot bring about as every user can:
    // a model file that cannot be read, each way an export fails.
    QCOMPARE(p.prompts.errors.size(), size_t(3));
    shown << QStringList(p.prompts.errors.begin(), p.prompts.errors.end());
    shown << FileErrorMessage(FileError(FileError::Action::kRead, "/m/a.DAT", "Permission denied"));
    for (ExportError::Kind kind : {ExportError::Kind::kFile, ExportError::Kind::kNoSoundFont,
                                   ExportError::Kind::kBadSoundFont, ExportError::Kind::kEncoder}) {
      shown << ExportErrorText(ExportError(kind, "/m/a.wav", "reason"));
    }
    for (const QString& picture : {QString(), out.filePath("missing.png")}) {
      QImage image;
      QString reason;
      QVERIFY(!LoadPictureFile(picture, image, kPicturePreview, &reason));
      shown << reason;
    }

    QStringList japanese;
    for (const QString& text : shown) {
      if (HasJapanese(text)) japanese << text.left(200);
    }
    QVERIFY2(japanese.isEmpty(), qPrintable(japanese.join("\n")));
    // The program's own devices are named in English; the system's keep their names.
    const QComboBox* devices = p.windows->sound_window->device_list;
    QCOMPARE(devices->itemText(0), QStringLiteral("Built-in synthesizer (FluidSynth)"));
    QCOMPARE(devices->itemText(1), QStringLiteral("Midi Through Port-0"));
    QCOMPARE(devices->itemText(2), QStringLiteral("Virtual MIDI port (Tamble)"));
    // Qt's own texts are English as Qt writes them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    p.Stop();
  }

  void NoMenuGivesTwoItemsOneMnemonic_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("ja") << "ja";
    QTest::newRow("en") << "en";
  }
  void NoMenuGivesTwoItemsOneMnemonic() {
    QFETCH(QString, language);
    const LanguageScope scope(LanguageOfRow(language));
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    RestoreSizeItem(main)->setVisible(true);
    QMenu bar;  // the menu bar's own items, as a menu
    for (QAction* action : main.menuBar()->actions()) bar.addAction(action);
    QStringList clashes = MnemonicClashes(bar);
    for (QMenu* top : Menus(main)) {
      for (QMenu* menu : MenuTree(top)) {
        for (const QString& clash : MnemonicClashes(*menu)) clashes << menu->title() + ": " + clash;
      }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("\n")));
    // The items of the file and help menus in the standard wording of desktop programs.
    if (language == "en") {
      auto texts = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions()) list << (a->isSeparator() ? "-" : a->text());
        return list;
      };
      QCOMPARE(texts(FileMenu(main)),
               QStringList({"&Open...", "&Save", "Save &As...", "&Export Performance...", "-",
                            "&Pause", "-", "E&xit"}));
      QCOMPARE(texts(HelpMenu(main)), QStringList({"&Contents", "&About Tamble"}));
    }
  }

  // The settings menu's items, the language items and the sound window's device, scale and key
  // labels all have an access key in both languages (a label's leads to its list).
  void TheSettingsAndTheSoundWindowHaveAccessKeys_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("ja") << "ja";
    QTest::newRow("en") << "en";
  }
  void TheSettingsAndTheSoundWindowHaveAccessKeys() {
    QFETCH(QString, language);
    const LanguageScope scope(LanguageOfRow(language));
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    const QRegularExpression access_key(QStringLiteral("&[^&\\s]"));
    QStringList missing;
    for (QMenu* menu : MenuTree(SettingsMenu(main))) {
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && !action->text().contains(access_key)) {
          missing << action->text();
        }
      }
    }
    SoundWindow& sound = *p.windows->sound_window;
    for (QLabel* label : {sound.device_label, sound.scale_label, sound.key_label}) {
      if (!label->text().contains(access_key) || !label->buddy()) missing << label->text();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    p.Stop();
  }

  // A language chosen in the menu shows at once, in every window, exactly as a start in that
  // language shows it; and back.
  void SwitchingWhileRunningGivesWhatAStartInThatLanguageGives() {
    QStringList english;
    {
      const LanguageScope scope(InterfaceLanguage::kEnglish);
      Program p;
      p.Start();
      ShowEverything(p);
      english = Snapshot(p);
      p.Stop();
    }
    const LanguageScope back_in_japanese(InterfaceLanguage::kJapanese);
    Program p;
    p.Start();
    ShowEverything(p);
    const QStringList japanese = Snapshot(p);
    QVERIFY(japanese != english);

    LanguageMenu(p.Main(), InterfaceLanguage::kEnglish)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(CurrentInterfaceLanguage(), InterfaceLanguage::kEnglish);
    QCOMPARE(Snapshot(p), english);
    // The help window shows the same section in English, with no history of the other language.
    HelpWindow* help = p.windows->help->Window();
    QCOMPARE(help->CurrentPage(), QUrl::fromLocalFile(HelpFolder() + "/sound.html"));
    QVERIFY(HelpFolder().endsWith("/en"));
    QCOMPARE(help->browser->source().fragment(), QStringLiteral("context-3"));
    QVERIFY(!help->browser->isBackwardAvailable());
    emit SettingsMenu(p.Main())->aboutToShow();
    QVERIFY(LanguageMenu(p.Main(), InterfaceLanguage::kEnglish)->isChecked());
    QVERIFY(!LanguageMenu(p.Main(), InterfaceLanguage::kJapanese)->isChecked());

    LanguageMenu(p.Main(), InterfaceLanguage::kJapanese)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(Snapshot(p), japanese);
    // Qt's own texts came back in Japanese.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  }

  // The settings file keeps the language the user chose in the menu, and nothing when they chose
  // none: a language kept earlier stays as it is.
  void TheChosenLanguageIsKeptForTheNextStart_data() {
    QTest::addColumn<QString>("before");  // the file's Language before the run; null: none
    QTest::addColumn<QString>("chosen");  // the item chosen; empty: none
    QTest::addColumn<QString>("after");   // the file's Language after the run; null: none
    QTest::newRow("nothing chosen, nothing kept") << QString() << "" << QString();
    QTest::newRow("nothing chosen, the kept one stays") << "en"
                                                        << ""
                                                        << "en";
    QTest::newRow("nothing chosen, even an unknown one stays") << "xx"
                                                               << ""
                                                               << "xx";
    QTest::newRow("English chosen") << QString() << "en"
                                    << "en";
    QTest::newRow("Japanese chosen over English") << "en"
                                                  << "ja"
                                                  << "ja";
    QTest::newRow("Japanese chosen while in Japanese") << QString() << "ja"
                                                       << "ja";
  }
  void TheChosenLanguageIsKeptForTheNextStart() {
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QString, after);
    const LanguageScope japanese(InterfaceLanguage::kJapanese);
    Program p;
    if (!before.isNull()) p.WriteIni("[General]\nLanguage=" + before + "\n");
    p.Start();
    if (!chosen.isEmpty()) LanguageMenu(p.Main(), LanguageOfRow(chosen))->trigger();
    p.Stop();
    QCOMPARE(p.IniValue("General", "Language"), after);
    if (!after.isNull()) {
      IniFile ini(p.IniPath());
      QCOMPARE(ReadLanguageSetting(ini), after);
    }
  }

 private:
  UrlRecorder browser_;
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  InterfaceLanguageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "InterfaceLanguageTest.moc"
