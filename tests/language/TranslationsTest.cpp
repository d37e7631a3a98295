// The interface's language: which one a run shows, the program's own messages about files, and
// Qt's own texts (the standard buttons, the file dialog with its overwrite question, the colour
// dialog). A language Qt has no translation for leaves Qt's texts in English.
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "language/Translations.h"
#include "language/UserMessages.h"
#include "model/file/TextFile.h"

using namespace tamble;

// Checks how the interface language is chosen and what the user then reads, both in the program's
// messages and in Qt's dialogs. Qt Test calls initTestCase first and then the slots in the order
// they are declared, running a slot once for each row of the function that shares its name and
// ends in _data. The order matters: the test that expects Qt in English comes before the one that
// installs the Japanese translation, which stays in place. All the tests share one temporary home
// folder, and the one that changes environment variables and writes a settings file there puts
// them back at its end.
class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test, so that the settings file is looked for in the temporary folder and a
  // developer's own settings can't decide a result.
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
  }

  // The program's own words around the path and the system's reason, whichever way the file failed.
  void FileErrorsAreSaidInJapanese_data() {
    // The column names and types have to match the QFETCH lines of the test, which finds its
    // values by them at run time.
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("expected");
    // The rows hold only what follows the path. The test puts the path in front itself, since its
    // separators depend on the platform.
    QTest::newRow("read") << true << " を読み込めません\nPermission denied";
    QTest::newRow("write") << false << " に書き込めません\nPermission denied";
  }
  void FileErrorsAreSaidInJapanese() {
    QFETCH(bool, reading);
    QFETCH(QString, expected);
    // The error is built by hand, so no file has to fail and the system's reason is the same text
    // on every machine.
    const FileError error(reading ? FileError::Action::kRead : FileError::Action::kWrite,
                          "/home/u/a.DAT", "Permission denied");
    QCOMPARE(FileErrorMessage(error), QDir::toNativeSeparators("/home/u/a.DAT") + expected);
    // Anything else is shown as it comes.
    QCOMPARE(FileErrorMessage(std::runtime_error("odd")), QStringLiteral("odd"));
  }

  // The command line beats the environment, the environment beats the settings file; the first
  // given decides, and a value that names no language gives Japanese and one warning.
  void TheFirstLanguageGivenDecides_data() {
    // A null string stands for an option that was not given. Any other value, even an empty one,
    // counts as given on the command line.
    QTest::addColumn<QString>("command_line");  // null: no --lang
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("warned_about");  // empty: no warning
    const QString none;
    QTest::newRow("nothing") << none << ""
                             << ""
                             << "ja"
                             << "";
    QTest::newRow("settings") << none << ""
                              << "en"
                              << "en"
                              << "";
    QTest::newRow("environment over settings") << none << "ja"
                                               << "en"
                                               << "ja"
                                               << "";
    QTest::newRow("command line over both") << "en"
                                            << "ja"
                                            << "ja"
                                            << "en"
                                            << "";
    QTest::newRow("command line ja over English") << "ja"
                                                  << "en"
                                                  << "en"
                                                  << "ja"
                                                  << "";
    // Spaces around the code and its letter case don't matter: " EN " gives en without a warning.
    QTest::newRow("letter case and spaces") << none << " EN "
                                            << ""
                                            << "en"
                                            << "";
    // A variable holding only blanks is passed over, so the settings' en decides and nothing is
    // warned about.
    QTest::newRow("an empty variable counts as unset") << none << "  "
                                                       << "en"
                                                       << "en"
                                                       << "";
    // An unknown value ends the search instead of passing it on: with fr on the command line the
    // result is ja, although the environment and the settings both say en.
    QTest::newRow("unknown on the command line") << "fr"
                                                 << "en"
                                                 << "en"
                                                 << "ja"
                                                 << "--lang";
    QTest::newRow("empty on the command line") << ""
                                               << "en"
                                               << ""
                                               << "ja"
                                               << "--lang";
    QTest::newRow("unknown in the environment") << none << "english"
                                                << "en"
                                                << "ja"
                                                << "TAMBLE_LANG";
    // The value is compared whole. It is not cut down to the en it starts with, so it counts as
    // unknown.
    QTest::newRow("a locale name is no language code") << none << "en_US.UTF-8"
                                                       << ""
                                                       << "ja"
                                                       << "TAMBLE_LANG";
    QTest::newRow("unknown in the settings") << none << ""
                                             << "de"
                                             << "ja"
                                             << "Language";
  }
  void TheFirstLanguageGivenDecides() {
    QFETCH(QString, command_line);
    QFETCH(QString, environment);
    QFETCH(QString, settings);
    QFETCH(QString, language);
    QFETCH(QString, warned_about);
    // Turns the table's null into "no option". Testing isEmpty() here instead would lose the row
    // with an empty --lang, which has to warn.
    const std::optional<QString> asked =
        command_line.isNull() ? std::nullopt : std::optional<QString>(command_line);
    const LanguageChoice choice =
        ChooseInterfaceLanguage(asked, environment, settings, QStringLiteral("/h/Tamble.INI"));
    QCOMPARE(LanguageCode(choice.language), language);
    // Rows without a warning end here; the checks below are for the rows that name a source.
    if (warned_about.isEmpty()) {
      QVERIFY2(choice.warning.isEmpty(), qPrintable(choice.warning));
      return;
    }
    // One line, naming where the value came from and the value, in Japanese and in English.
    QVERIFY(!choice.warning.contains(QLatin1Char('\n')));
    QVERIFY2(choice.warning.contains(warned_about), qPrintable(choice.warning));
    // Repeats the order of precedence to find the value the warning should quote. In the row
    // "unknown in the environment" the command line is null and the environment is not blank, so
    // the warning must hold "english" in quotes, not the settings' en.
    const QString value = !command_line.isNull()             ? command_line
                          : !environment.trimmed().isEmpty() ? environment
                                                             : settings;
    QVERIFY2(choice.warning.contains("\"" + value + "\""), qPrintable(choice.warning));
    QVERIFY2(choice.warning.contains(QStringLiteral("日本語で表示します")),
             qPrintable(choice.warning));
    QVERIFY2(choice.warning.contains(QStringLiteral("showing Japanese")),
             qPrintable(choice.warning));
  }

  // The lookup of a run: TAMBLE_LANG, then the settings file's Language, never the locale.
  void TheLookUpReadsTheEnvironmentAndTheSettingsFile() {
    // Both variables are kept so that the end of the test can put them back, as the environment
    // belongs to the whole process and later tests run in it.
    const QByteArray saved_lang = qgetenv("LANG");
    const QByteArray saved_tamble = qgetenv("TAMBLE_LANG");
    // The locale says English on purpose: the first look-up below must still give Japanese.
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("TAMBLE_LANG");
    QFile ini(home_.filePath("Tamble.INI"));
    ini.remove();
    QCOMPARE(LookUpInterfaceLanguage(std::nullopt).language, InterfaceLanguage::kJapanese);
    QVERIFY(!ini.exists());  // looking writes nothing
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The key is in lower case and the value has spaces and mixed case, so this also shows that
    // the look-up reads the file leniently.
    ini.write("[General]\nVersion=86\nlanguage= En \n");
    ini.close();
    QCOMPARE(LookUpInterfaceLanguage(std::nullopt).language, InterfaceLanguage::kEnglish);
    // The file still says English from here on, so each Japanese answer shows that the command
    // line or the environment was asked first.
    QCOMPARE(LookUpInterfaceLanguage(QStringLiteral("ja")).language, InterfaceLanguage::kJapanese);
    qputenv("TAMBLE_LANG", "ja");
    QCOMPARE(LookUpInterfaceLanguage(std::nullopt).language, InterfaceLanguage::kJapanese);
    // An empty variable lets the look-up fall through to the file again, hence English and no
    // warning.
    qputenv("TAMBLE_LANG", "");
    const LanguageChoice choice = LookUpInterfaceLanguage(std::nullopt);
    QCOMPARE(choice.language, InterfaceLanguage::kEnglish);
    QVERIFY(choice.warning.isEmpty());
    ini.remove();
    qputenv("LANG", saved_lang);
    // qgetenv gives a null array for a variable that was not set. Such a variable is removed
    // again, since setting it to an empty value would not be the same state.
    if (saved_tamble.isNull())
      qunsetenv("TAMBLE_LANG");
    else
      qputenv("TAMBLE_LANG", saved_tamble);
  }

  // Has to stay ahead of the test below. translate() returns its source text when no installed
  // translator knows it, so "Cancel" comes back unchanged only while no Japanese translation is
  // loaded.
  void AnUnknownLanguageLeavesQtInEnglish() {
    QVERIFY(!InstallQtTranslation(*QCoreApplication::instance(), "xx-nowhere"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }

  // Runs after the test above: from here on, Qt's Japanese translation is installed.
  void QtsDialogsAndButtonsSpeakJapanese() {
    QVERIFY2(InstallQtTranslation(*QCoreApplication::instance(), kInterfaceLanguage),
             "qtbase_ja.qm is missing from Qt's translations folder");
    // Qt keeps the texts of its standard buttons under the context QPlatformTheme, so this one
    // lookup stands for them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));

    QFileDialog files(nullptr, QStringLiteral("開く"), home_.path());
    // Makes Qt build the dialog from its own widgets. The system's dialog would have no child
    // widgets for Texts to find.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList file_texts = Texts(files);
    QVERIFY2(file_texts.contains(QStringLiteral("キャンセル")), qPrintable(file_texts.join('|')));
    QVERIFY2(!file_texts.contains(QStringLiteral("Cancel")), qPrintable(file_texts.join('|')));
    // The question before an existing file is replaced.
    const QString overwrite = QCoreApplication::translate(
        "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // A missing translation would give the English source back, so finding its words here means
    // that the question is untranslated.
    QVERIFY2(!overwrite.contains(QStringLiteral("already exists")), qPrintable(overwrite));

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    // "Select Color" is the English source of the default title; seeing it would mean the dialog
    // was left untranslated.
    QVERIFY2(colours.windowTitle() != QStringLiteral("Select Color"),
             qPrintable(colours.windowTitle()));
    const QStringList colour_texts = Texts(colours);
    QVERIFY2(colour_texts.contains(QStringLiteral("キャンセル")),
             qPrintable(colour_texts.join('|')));
  }

 private:
  // The texts of the buttons and labels of a dialog.
  static QStringList Texts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    // Mnemonic marks are dropped because contains() on a list compares whole strings: "&Cancel"
    // would otherwise slip past the check that no "Cancel" is left.
    for (QString& text : texts) text.remove(QLatin1Char('&'));
    return texts;
  }

  // Deleted with its contents when the test object is destroyed, so it outlives every test that
  // uses the path.
  QTemporaryDir home_;
};

// The dialogs are widgets and need the application object that this macro creates before it runs
// the tests.
QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
