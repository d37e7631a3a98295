// The settings file: value encodings, keys kept in place, new keys at the end of their section,
// whole-file replacement, and a write that cannot happen.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/IniFile.h"
#include "settings/SettingsValues.h"

using namespace tamble;

// Checks single settings values through the parsing and formatting functions, and whole files
// through IniFile working on real files in a temporary directory. The file tests put raw bytes on
// disk with Write, act through an IniFile, and then compare the raw bytes from Contents or the
// values read back. Both views are needed because IniFile answers from what it has already read,
// so its reads alone do not show what is on disk. Before each test function and data row, init
// removes the working file, and cleanup restores the default locale afterwards, so cases do not
// depend on their order.
class SettingsFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path_;

  // Goes straight to the disk, past any open IniFile, so it can also play another program changing
  // the file. The QFile closes on return, which flushes the bytes. A failed QVERIFY leaves only
  // this helper, not the calling test.
  void Write(const QByteArray& text) {
    QFile file(path_);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // A file that cannot be opened gives the same empty array as an empty file, so a test about
  // existence has to ask QFile::exists.
  QByteArray Contents() {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private slots:
  // A failure here makes QtTest skip the test functions, so none of them runs without a valid
  // temporary directory.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("TAMBLE_HOME", dir_.path().toUtf8());
  }
  void init() {
    path_ = dir_.filePath(QStringLiteral("case.INI"));
    QFile::remove(path_);
  }
  // QtTest runs this even when a failed comparison has left a test early, so a German or French
  // default cannot leak into the next case.
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void Integers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // -999 stands for "the default"
    QTest::newRow("decimal") << "86" << 86;
    QTest::newRow("negative") << "-30" << -30;
    QTest::newRow("blanks around") << "  12 " << 12;
    QTest::newRow("hexadecimal") << "0xFF" << 255;
    QTest::newRow("hexadecimal, upper case X") << "0XfF" << 255;
    // Hexadecimal is taken as a 32-bit pattern, so eight F digits become -1. The nine digits of
    // the next row are refused, not cut down to 0.
    QTest::newRow("hexadecimal, 32-bit pattern") << "0xFFFFFFFF" << -1;
    QTest::newRow("hexadecimal, too long") << "0x100000000" << -999;
    QTest::newRow("bare 0x") << "0x" << -999;
    QTest::newRow("empty") << "" << -999;
    QTest::newRow("letters") << "ten" << -999;
    QTest::newRow("trailing text") << "12px" << -999;
    QTest::newRow("real") << "1.5" << -999;
    // One more than the largest int. Unlike the hexadecimal pattern above, a decimal number does
    // not wrap round to a negative one.
    QTest::newRow("beyond int") << "2147483648" << -999;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus sign would have a wider type.
    QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1);
  }
  void Integers() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    // A refused text turns into -999 here, so no row may use -999 as a real value: the two could
    // not be told apart.
    QCOMPARE(ParseSettingsInteger(text).value_or(-999), expected);
  }

  void RealsAreWrittenTheSameInEveryLocale_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("negative quarter") << -0.25 << "-0.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("a slider step") << 0.7 << "0.7";
    // The sum is held as 0.30000000000000004; rounded to fifteen significant digits it is 0.3
    // again.
    QTest::newRow("a sum with binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
    // Only fifteen significant digits are kept, so the final 56 rounds to 6, and the number moves
    // to the exponent form. The text therefore no longer spells the exact value.
    QTest::newRow("sixteen digits") << 1234567890123456.0 << "1.23456789012346E15";
    QTest::newRow("small but fixed") << 0.00001 << "0.00001";
    QTest::newRow("below 0.00001") << 0.000001 << "1E-6";
    QTest::newRow("small with digits") << -0.0000025 << "-2.5E-6";
    QTest::newRow("large") << 1.5e20 << "1.5E20";
    QTest::newRow("integer part and fraction") << 12.125 << "12.125";
  }
  void RealsAreWrittenTheSameInEveryLocale() {
    QFETCH(double, value);
    QFETCH(QString, text);
    for (QLocale::Language language : {QLocale::C, QLocale::German, QLocale::French}) {
      QLocale::setDefault(QLocale(language));
      QCOMPARE(FormatSettingsReal(value), text);
    }
    // What is written reads back as the same value, in any locale.
    QLocale::setDefault(QLocale(QLocale::German));
    // Compared with the number the text spells, not with the original value, since digits beyond
    // the fifteenth are lost in writing. No row holds -1, so an unreadable text cannot pass.
    QCOMPARE(ParseSettingsReal(text).value_or(-1), std::stod(text.toStdString()));
  }

  void RealsAreRead_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    QTest::newRow("point in C") << "C"
                                << "0.5" << true << 0.5;
    QTest::newRow("exponent") << "C"
                              << "1E-6" << true << 1e-6;
    QTest::newRow("lower-case exponent") << "C"
                                         << "2.5e3" << true << 2500.0;
    QTest::newRow("sign") << "C"
                          << "-0.25" << true << -0.25;
    QTest::newRow("blanks") << "C"
                            << " 1 " << true << 1.0;
    QTest::newRow("point in German") << "de_DE"
                                     << "0.5" << true << 0.5;
    // With German, both the point and the comma are accepted as the decimal separator; with C,
    // only the point is.
    QTest::newRow("comma in German") << "de_DE"
                                     << "0,5" << true << 0.5;
    QTest::newRow("comma in C") << "C"
                                << "0,5" << false << 0.0;
    QTest::newRow("both separators") << "de_DE"
                                     << "1.000,5" << false << 0.0;
    // Group separators are refused, not skipped; otherwise this text would be read as 1000.
    QTest::newRow("group separator in C") << "C"
                                          << "1,000" << false << 0.0;
    QTest::newRow("letters") << "C"
                             << "abc" << false << 0.0;
    QTest::newRow("empty") << "C"
                           << "" << false << 0.0;
    QTest::newRow("infinity") << "C"
                              << "inf" << false << 0.0;
    QTest::newRow("not a number") << "C"
                                  << "nan" << false << 0.0;
    QTest::newRow("overflow") << "C"
                              << "1E999" << false << 0.0;
  }
  void RealsAreRead() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    // The locale is passed in, so this test leaves the default one alone.
    const std::optional<double> read = ParseSettingsReal(text, QLocale(locale));
    QCOMPARE(read.has_value(), readable);
    // In the refused rows the 0.0 is only a filler and is not compared.
    if (readable) QCOMPARE(*read, value);
  }

  void RealsAreTold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("number") << "-0.25" << int(SettingsReal::kNumber);
    QTest::newRow("largest double") << "1.7976931348623157E308" << int(SettingsReal::kNumber);
    QTest::newRow("nan") << "nan" << int(SettingsReal::kNotFinite);
    QTest::newRow("NaN with a sign") << "-NaN" << int(SettingsReal::kNotFinite);
    QTest::newRow("inf") << "inf" << int(SettingsReal::kNotFinite);
    QTest::newRow("Infinity") << "+Infinity" << int(SettingsReal::kNotFinite);
    QTest::newRow("beyond a double") << "1E999" << int(SettingsReal::kNotFinite);
    // A number too small for a double is classed with the overflowing ones, not rounded to zero.
    QTest::newRow("below a double") << "1E-999" << int(SettingsReal::kNotFinite);
    QTest::newRow("3000 digits") << QString(3000, QLatin1Char('9'))
                                 << int(SettingsReal::kNotFinite);
    QTest::newRow("empty") << "" << int(SettingsReal::kUnreadable);
    QTest::newRow("hexadecimal") << "0x7fffffff" << int(SettingsReal::kUnreadable);
    // The whole text must match: beginning like "inf" is not enough.
    QTest::newRow("a word") << "infinite" << int(SettingsReal::kUnreadable);
    QTest::newRow("two points") << "1.2.3" << int(SettingsReal::kUnreadable);
  }
  void RealsAreTold() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    // The kinds travel as int, so the enum needs no registration with Qt's meta-type system to be
    // a test column.
    QCOMPARE(int(ReadSettingsReal(text, QLocale::c()).kind), kind);
  }

  void CollectedWritesGoIntoTheFileInOneReplacement() {
    Write("[General]\nVersion=86\n");
    IniFile ini(path_);
    ini.BeginWrites();
    ini.WriteInteger("General", "WinLeft", 3);
    ini.WriteString("Design", "BgImage", "a.png");
    // Nothing on disk yet; reads see the collected values.
    QCOMPARE(Contents(), QByteArray("[General]\nVersion=86\n"));
    QCOMPARE(ini.ReadInteger("General", "WinLeft", 0), 3);
    // What another hand wrote meanwhile is kept.
    Write("[General]\nVersion=90\n");
    // The collected keys are laid over the file as it is now. Version was not among them, so the
    // 90 on disk wins over the 86 read earlier; WinLeft joins [General], and the missing [Design]
    // is added at the end.
    ini.CommitWrites();
    QCOMPARE(Contents(),
             QByteArray("[General]\nVersion=90\nWinLeft=3\n\n[Design]\nBgImage=a.png\n"));
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 90);
    // After the commit, writes go to the disk at once again.
    ini.WriteInteger("General", "WinTop", 4);
    QVERIFY(Contents().contains("WinTop=4"));

    // Cancelled: the file stays as it was.
    const QByteArray before = Contents();
    ini.BeginWrites();
    ini.WriteInteger("General", "WinTop", 5);
    // Cancelling must also take the collected 5 out of what reads answer from, hence the check for
    // 4 below.
    ini.CancelWrites();
    QCOMPARE(Contents(), before);
    QCOMPARE(ini.ReadInteger("General", "WinTop", 0), 4);
  }

  void MissingFileReadsDefaultsAndFirstWriteCreatesIt() {
    IniFile ini(path_);
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 0);
    QCOMPARE(ini.ReadString("Design", "BgImage", "x"), QStringLiteral("x"));
    QVERIFY(ini.ReadBool("General", "ShowParamDlg", true));
    // Reading alone must not create the file, even after three defaults were given.
    QVERIFY(!QFile::exists(path_));
    ini.WriteInteger("General", "Version", 86);
    QCOMPARE(Contents(), QByteArray("[General]\nVersion=86\n"));
  }

  void KeysStayInPlaceAndNewOnesGoToTheEndOfTheirSection() {
    Write("; kept comment\n[general]\nVersion=85\nWinLeft = 3\n\n[Sound]\ndriver=0\n");
    IniFile ini(path_);
    // Sections and keys are found whatever their case.
    QCOMPARE(ini.ReadInteger("GENERAL", "winleft", 0), 3);
    ini.WriteInteger("General", "Version", 86);
    ini.WriteInteger("General", "WinTop", 7);
    ini.WriteInteger("Sound", "prg_00", 12);
    ini.WriteInteger("Design", "HideTitlebar", 0);
    // The exact bytes also fix the layout: the blanks around "=" in WinLeft go, a blank line
    // stands before each section, and [general] keeps its own spelling though it was written to as
    // General.
    QCOMPARE(Contents(),
             QByteArray("; kept comment\n\n[general]\nVersion=86\nWinLeft=3\nWinTop=7\n"
                        "\n[Sound]\ndriver=0\nprg_00=12\n\n[Design]\nHideTitlebar=0\n"));
  }

  void BooleansAndTexts() {
    // Any integer other than 0 counts as true, as 7 does. "yes" is no integer, so it gives
    // whichever default the caller passes, which is why it is read with both.
    Write("[P]\nallow_join=7\nallow_cut=0\nbad=yes\n");
    IniFile ini(path_);
    QVERIFY(ini.ReadBool("P", "allow_join", false));
    QVERIFY(!ini.ReadBool("P", "allow_cut", true));
    QVERIFY(ini.ReadBool("P", "bad", true));
    QVERIFY(!ini.ReadBool("P", "bad", false));
    ini.WriteBool("P", "allow_join", true);
    QCOMPARE(ini.ReadString("P", "allow_join", ""), QStringLiteral("1"));

    const QString path = QStringLiteral("/home/ユーザー/背景.png");
    ini.WriteString("Design", "BgImage", path);
    // A fresh IniFile has to take the text from the disk, which proves the UTF-8 round trip and
    // not just the writer's memory.
    QCOMPARE(IniFile(path_).ReadString("Design", "BgImage", ""), path);

    // A text never breaks into more lines, so it cannot add keys to the file.
    ini.WriteString("Design", "BgImage", "a\nInjected=1\r\nb");
    // Line breaks are removed, not replaced by a blank, so the pieces run together into one value.
    QCOMPARE(ini.ReadString("Design", "BgImage", ""), QStringLiteral("aInjected=1b"));
    QCOMPARE(ini.ReadString("Design", "Injected", "none"), QStringLiteral("none"));
  }

  void TextsAreReadUpTo2047Characters() {
    IniFile ini(path_);
    const QString long_text(3000, QLatin1Char('a'));
    ini.WriteString("General", "LastFile", long_text);
    QCOMPARE(ini.ReadString("General", "LastFile", "").size(), 2047);
    // A character outside the basic plane is not cut in half.
    const QString wide = QString(2046, QLatin1Char('b')) + QString::fromUtf8("😀") + "c";
    ini.WriteString("General", "LastFile", wide);
    QCOMPARE(ini.ReadString("General", "LastFile", ""), QString(2046, QLatin1Char('b')));
  }

  // The file is read once: later reads answer from what was read, whatever happens to the file.
  // A write goes on top of the file as it is then, keeping what another hand put in it meanwhile.
  void TheFileIsReadOnceAndWritesKeepWhatOthersWrote() {
    Write("[General]\nVersion=90\n");
    IniFile ini(path_);
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 90);
    Write("[General]\nVersion=91\n");
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 90);
    QFile::remove(path_);
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 90);
    // A write keeps what another hand put in the file meanwhile, and reads see the file written.
    Write("[General]\nVersion=92\nMine=1\n");
    ini.WriteInteger("General", "WinState", 2);
    QCOMPARE(Contents(), QByteArray("[General]\nVersion=92\nMine=1\nWinState=2\n"));
    QCOMPARE(ini.ReadInteger("General", "Mine", 0), 1);
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 92);
  }

  // A file larger than a settings file can be is not read (every read gives its default) and never
  // written: it stays byte for byte as it was, whatever the program writes.
  void AFileTooLargeIsNeitherReadNorWritten_data() {
    QTest::addColumn<int>("junk_keys");
    QTest::addColumn<bool>("too_large");
    QTest::newRow("well under the limit") << 1000 << false;
    QTest::newRow("over the limit") << 60000 << true;
  }
  void AFileTooLargeIsNeitherReadNorWritten() {
    QFETCH(int, junk_keys);
    QFETCH(bool, too_large);
    QByteArray text = "[General]\nVersion=86\nWinWidth=900\n[Junk]\n";
    for (int i = 0; i < junk_keys; ++i) text += "key" + QByteArray::number(i) + "=0123456789\n";
    // Guards the rows themselves: the texts come to about 18 kB and 1.19 MB, and must stay on
    // their own sides of the limit if it is ever changed.
    QCOMPARE(text.size() > IniFile::kLargestFile, too_large);
    Write(text);
    IniFile ini(path_);
    QCOMPARE(ini.ReadInteger("General", "WinWidth", 640), too_large ? 640 : 900);
    QCOMPARE(ini.TooLarge(), too_large);
    // Both ways of writing are tried, at once and collected. For the oversized file both must do
    // nothing, without throwing.
    ini.WriteInteger("General", "Version", 87);
    ini.BeginWrites();
    ini.WriteString("General", "LastFile", "x.DAT");
    ini.CommitWrites();
    if (too_large) {
      QCOMPARE(Contents(), text);
      QCOMPARE(ini.ReadString("General", "LastFile", "none"), QStringLiteral("none"));
      const QString message = ini.TooLargeMessage();
      QVERIFY2(message.contains(path_) && message.contains(" MB"), qPrintable(message));
      QVERIFY(!ini.TooLargeMessage(true).contains('\n'));
    } else {
      QVERIFY(Contents().contains("Version=87\n"));
      QCOMPARE(ini.ReadString("General", "LastFile", "none"), QStringLiteral("x.DAT"));
    }
  }

  // Something that is no file but reads on and on is not read to its end.
  void AnEndlessFileIsNotReadToItsEnd() {
#ifdef Q_OS_LINUX
    // The device yields zero bytes without end, so reading has to stop at a limit of its own
    // instead of waiting for the end of the file.
    IniFile ini(QStringLiteral("/dev/zero"));
    QCOMPARE(ini.ReadInteger("General", "Version", 5), 5);
    QVERIFY(ini.TooLarge());
#else
    QSKIP("needs /dev/zero");
#endif
  }

  void AFailedWriteNamesTheFileAndLeavesItWhole() {
    Write("[General]\nVersion=86\n");
    // A folder where the file's new version would be put in place: the replacement must fail.
    const QString blocked = dir_.filePath(QStringLiteral("blocked.INI"));
    QVERIFY(QDir().mkpath(blocked));
    IniFile ini(blocked);
    try {
      ini.WriteInteger("General", "Version", 86);
      QFAIL("no error");
    } catch (const IniWriteError& error) {
      const QString message = QString::fromUtf8(error.what());
      QVERIFY2(message.startsWith(blocked + QStringLiteral(" に書き込めません")),
               qPrintable(message));
    }
    QVERIFY(QFileInfo(blocked).isDir());
    // No stray temporary files are left beside it.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList({"case.INI"}));
  }

  void AByteOrderMarkIsRead() {
    // Unless the mark is skipped, the first line does not begin with "[", and the section would
    // not be found.
    Write("\xEF\xBB\xBF[General]\nVersion=90\n");
    IniFile ini(path_);
    QCOMPARE(ini.ReadInteger("General", "Version", 0), 90);
    ini.WriteInteger("General", "WinState", 0);
    // Rewriting the file drops the mark.
    QVERIFY(!Contents().startsWith("\xEF\xBB\xBF"));
  }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(SettingsFileTest)
#include "SettingsFileTest.moc"
