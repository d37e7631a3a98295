// The interface's language: the program's own messages about files, and Qt's own texts (the
// standard buttons, the file dialog with its overwrite question, the colour dialog). A language Qt
// has no translation for leaves Qt's texts in English.
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Translations.h"
#include "app/UserMessages.h"
#include "model/TextFile.h"

using namespace tamble;

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
  }

  // The program's own words around the path and the system's reason, whichever way the file failed.
  void FileErrorsAreSaidInJapanese_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read") << true << " を読み込めません\nPermission denied";
    QTest::newRow("write") << false << " に書き込めません\nPermission denied";
  }
  void FileErrorsAreSaidInJapanese() {
    QFETCH(bool, reading);
    QFETCH(QString, expected);
    const FileError error(reading ? FileError::Action::kRead : FileError::Action::kWrite,
                          "/home/u/a.DAT", "Permission denied");
    QCOMPARE(FileErrorMessage(error), QDir::toNativeSeparators("/home/u/a.DAT") + expected);
    // Anything else is shown as it comes.
    QCOMPARE(FileErrorMessage(std::runtime_error("odd")), QStringLiteral("odd"));
  }

  void AnUnknownLanguageLeavesQtInEnglish() {
    QVERIFY(!InstallQtTranslation(*QCoreApplication::instance(), "xx-nowhere"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }

  // Runs after the test above: from here on, Qt's Japanese translation is installed.
  void QtsDialogsAndButtonsSpeakJapanese() {
    QVERIFY2(InstallQtTranslation(*QCoreApplication::instance(), kInterfaceLanguage),
             "qtbase_ja.qm is missing from Qt's translations folder");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));

    QFileDialog files(nullptr, QStringLiteral("開く"), home_.path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList file_texts = Texts(files);
    QVERIFY2(file_texts.contains(QStringLiteral("キャンセル")), qPrintable(file_texts.join('|')));
    QVERIFY2(!file_texts.contains(QStringLiteral("Cancel")), qPrintable(file_texts.join('|')));
    // The question before an existing file is replaced.
    const QString overwrite = QCoreApplication::translate(
        "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    QVERIFY2(!overwrite.contains(QStringLiteral("already exists")), qPrintable(overwrite));

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    QVERIFY2(colours.windowTitle() != QStringLiteral("Select Color"),
             qPrintable(colours.windowTitle()));
    const QStringList colour_texts = Texts(colours);
    QVERIFY2(colour_texts.contains(QStringLiteral("キャンセル")), qPrintable(colour_texts.join('|')));
  }

 private:
  // The texts of the buttons and labels of a dialog.
  static QStringList Texts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (QString& text : texts) text.remove(QLatin1Char('&'));
    return texts;
  }

  QTemporaryDir home_;
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
