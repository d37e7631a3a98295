// The command line as parsed: what each argument list asks the program to do.
#include <QtTest>

#include "app/CommandLine.h"

using namespace tamble;
using Action = CommandLine::Action;

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void EachArgumentListAsksForOneAction_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("output_contains");
    QTest::newRow("nothing") << QStringList{} << int(Action::Run) << "";
    QTest::newRow("help") << QStringList{"--help"} << int(Action::PrintHelp) << "--version";
    QTest::newRow("short help") << QStringList{"-h"} << int(Action::PrintHelp) << "--help";
    QTest::newRow("help names the program") << QStringList{"--help"} << int(Action::PrintHelp)
                                            << "tamble";
    QTest::newRow("version") << QStringList{"--version"} << int(Action::PrintVersion)
                             << "Tamble 1.0.1.0\n";
    QTest::newRow("help wins over version")
        << QStringList{"--version", "--help"} << int(Action::PrintHelp) << "--help";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << int(Action::Fail) << "bogus";
    QTest::newRow("stray argument") << QStringList{"model.DAT"} << int(Action::Fail)
                                    << "model.DAT";
    QTest::newRow("Qt's platform option")
        << QStringList{"-platform", "offscreen"} << int(Action::Run) << "";
    QTest::newRow("a session manager's restart")
        << QStringList{"-session", "1234_5"} << int(Action::Run) << "";
    QTest::newRow("Qt flag") << QStringList{"-reverse"} << int(Action::Run) << "";
  }
  void EachArgumentListAsksForOneAction() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, output_contains);
    const CommandLine line = ParseCommandLine(QStringList{"/usr/bin/tamble"} + arguments);
    QCOMPARE(int(line.action), action);
    QVERIFY2(line.output.contains(output_contains), qPrintable(line.output));
    if (line.action == Action::Fail) {
      // One line, naming the program first.
      QVERIFY(line.output.startsWith("tamble: "));
      QCOMPARE(line.output.count(QLatin1Char('\n')), 1);
      QVERIFY(line.output.endsWith(QLatin1Char('\n')));
    }
  }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
