// The command line as parsed: what each argument list asks the program to do.
#include <QtTest>

#include "app/CommandLine.h"

using namespace tamble;
using Action = CommandLine::Action;

// Feeds argument lists to ParseCommandLine and compares the action, text, render request and
// language it returns; no model is opened or rendered. Two of the tests are driven by tables: Qt
// calls the function ending in _data first, then the test once for each row, and QFETCH picks up
// the row's columns by name, so names and types must agree in both. Checks that suit only one
// action are made only for rows with that action, which lets one table serve them all.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // The last column is a piece of text the output must contain; an empty one matches any output,
  // so those rows check the action alone.
  void EachArgumentListAsksForOneAction_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("output_contains");
    QTest::newRow("nothing") << QStringList{} << int(Action::Run) << "";
    QTest::newRow("help") << QStringList{"--help"} << int(Action::PrintHelp) << "--version";
    QTest::newRow("short help") << QStringList{"-h"} << int(Action::PrintHelp) << "--help";
    QTest::newRow("help names the program")
        << QStringList{"--help"} << int(Action::PrintHelp) << "tamble";
    QTest::newRow("version") << QStringList{"--version"} << int(Action::PrintVersion)
                             << "Tamble 1.0.1\n";
    // Help is given second here, so the result cannot come from simply taking the first option.
    QTest::newRow("help wins over version")
        << QStringList{"--version", "--help"} << int(Action::PrintHelp) << "--help";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << int(Action::Fail) << "bogus";
    QTest::newRow("a model file to open") << QStringList{"model.DAT"} << int(Action::Run) << "";
    QTest::newRow("a second file is a stray argument")
        << QStringList{"model.DAT", "other.DAT"} << int(Action::Fail) << "other.DAT";
    QTest::newRow("a file beside a render is a stray argument")
        << QStringList{"--render", "m.DAT", "--seconds", "1", "--output", "o.mid", "x.DAT"}
        << int(Action::Fail) << "x.DAT";
    // Options meant for Qt must be accepted together with their values. Were "offscreen" left
    // over, it would count as the file to open, which has to stay empty for this row.
    QTest::newRow("Qt's platform option")
        << QStringList{"-platform", "offscreen"} << int(Action::Run) << "";
    QTest::newRow("a session manager's restart")
        << QStringList{"-session", "1234_5"} << int(Action::Run) << "";
    QTest::newRow("Qt flag") << QStringList{"-reverse"} << int(Action::Run) << "";
    QTest::newRow("help lists the render options")
        << QStringList{"--help"} << int(Action::PrintHelp) << "--settings";
    QTest::newRow("render") << QStringList{"--render", "m.DAT",    "--seconds",
                                           "60",       "--output", "o.mid"}
                            << int(Action::Render) << "";
    // Also covers an upper-case extension and the shortest accepted time in this table, 0.05
    // seconds, which is one tick.
    QTest::newRow("render with settings, options in any order")
        << QStringList{"--output",  "o.OGG", "--settings", "x.INI",
                       "--seconds", "0.05",  "--render",   "m.DAT"}
        << int(Action::Render) << "";
    QTest::newRow("render without seconds") << QStringList{"--render", "m.DAT", "--output", "o.mid"}
                                            << int(Action::Fail) << "--seconds";
    QTest::newRow("render without output")
        << QStringList{"--render", "m.DAT", "--seconds", "1"} << int(Action::Fail) << "--output";
    QTest::newRow("render without a model")
        << QStringList{"--render", "", "--seconds", "1", "--output", "o.mid"} << int(Action::Fail)
        << "--render";
    QTest::newRow("seconds that are no number")
        << QStringList{"--render", "m.DAT", "--seconds", "ten", "--output", "o.mid"}
        << int(Action::Fail) << "\"ten\"";
    // A tick lasts 0.05 seconds (2.5 seconds make 50 ticks in the render test below), so 0.01
    // would render nothing.
    QTest::newRow("seconds below one tick")
        << QStringList{"--render", "m.DAT", "--seconds", "0.01", "--output", "o.mid"}
        << int(Action::Fail) << "0.01";
    // A day has 86400 seconds; this is one more.
    QTest::newRow("seconds beyond a day")
        << QStringList{"--render", "m.DAT", "--seconds", "86401", "--output", "o.mid"}
        << int(Action::Fail) << "86401";
    // Qt's number conversion accepts "nan", so a successful conversion is not enough to reject it,
    // and comparing it with a limit always gives false.
    QTest::newRow("seconds not a number at all")
        << QStringList{"--render", "m.DAT", "--seconds", "nan", "--output", "o.mid"}
        << int(Action::Fail) << "nan";
    QTest::newRow("an output of an unknown kind")
        << QStringList{"--render", "m.DAT", "--seconds", "1", "--output", "o.mp3"}
        << int(Action::Fail) << "o.mp3";
    QTest::newRow("render options without render")
        << QStringList{"--seconds", "1"} << int(Action::Fail) << "--seconds";
    QTest::newRow("settings without render")
        << QStringList{"--settings", "x.INI"} << int(Action::Fail) << "--settings";
    QTest::newRow("a language") << QStringList{"--lang", "en"} << int(Action::Run) << "";
    // The parser does not judge the language, so an unknown one is still a normal run.
    QTest::newRow("a language the program lacks: warned about later")
        << QStringList{"--lang", "xx"} << int(Action::Run) << "";
    QTest::newRow("a language without its value")
        << QStringList{"--lang"} << int(Action::Fail) << "lang";
    QTest::newRow("help lists the language")
        << QStringList{"--help"} << int(Action::PrintHelp) << "--lang <ja|en>";
  }

  // --lang is kept whatever else the line asks, so that the answer comes in that language.
  void TheLanguageIsKeptWhateverTheAction_data() {
    // In these rows --lang stands before, after or beside options that fail or only print, so
    // parsing must not stop at the first problem before the language is stored.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");  // null: none asked for
    QTest::newRow("none") << QStringList{"--help"} << QString();
    QTest::newRow("with help") << QStringList{"--lang", "en", "--help"} << "en";
    QTest::newRow("with an equals sign") << QStringList{"--lang=ja"} << "ja";
    QTest::newRow("one dash") << QStringList{"-lang", "en", "--version"} << "en";
    QTest::newRow("with a bad option") << QStringList{"--bogus", "--lang", "en"} << "en";
    QTest::newRow("with a render problem") << QStringList{"--seconds", "1", "--lang", "en"} << "en";
    // The value is kept untouched, with its leading space and capitals.
    QTest::newRow("as written") << QStringList{"--lang", " EN"} << " EN";
    QTest::newRow("the last one given") << QStringList{"--lang", "ja", "--lang", "en"} << "en";
  }
  void TheLanguageIsKeptWhateverTheAction() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    const CommandLine line = ParseCommandLine(QStringList{"tamble"} + arguments);
    // A null QString in the table means that no language was given, which is not the same as an
    // empty one.
    QCOMPARE(line.language.has_value(), !language.isNull());
    if (line.language) QCOMPARE(*line.language, language);
  }
  void ARenderRequestCarriesItsValues() {
    // Also checks that a long option works with a single dash, and that a file name with a space
    // stays one value.
    const CommandLine line = ParseCommandLine({"tamble", "-render", "dir/m.DAT", "--seconds", "2.5",
                                               "--output", "o.flac", "--settings", "a b.INI"});
    QCOMPARE(int(line.action), int(Action::Render));
    QCOMPARE(line.render.model_file, QStringLiteral("dir/m.DAT"));
    QCOMPARE(line.render.seconds, 2.5);
    // 2.5 seconds at 20 ticks a second.
    QCOMPARE(RenderTicks(line.render.seconds), qint64(50));
    QCOMPARE(line.render.output_file, QStringLiteral("o.flac"));
    QCOMPARE(line.render.settings_file, QStringLiteral("a b.INI"));
  }

  void EachArgumentListAsksForOneAction() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, output_contains);
    // The program is given as a full path here, yet failures must begin with plain "tamble: ", as
    // checked below.
    const CommandLine line = ParseCommandLine(QStringList{"/usr/bin/tamble"} + arguments);
    QCOMPARE(int(line.action), action);
    QVERIFY2(line.output.contains(output_contains), qPrintable(line.output));
    if (line.action == Action::Render) {
      // Ties the table to this check: rows that expect a render must name m.DAT as the model and
      // an output starting with "o.".
      QCOMPARE(line.render.model_file, QStringLiteral("m.DAT"));
      QVERIFY(line.render.seconds > 0);
      QVERIFY(line.render.output_file.startsWith("o."));
    }
    if (line.action == Action::Run) {
      // Counts the arguments containing .DAT. A row that expects a normal run may therefore name
      // only model.DAT, or no such file at all.
      const qsizetype files = arguments.filter(QStringLiteral(".DAT")).size();
      QCOMPARE(line.open_file, files ? QStringLiteral("model.DAT") : QString());
    }
    if (line.action == Action::Fail) {
      // One line, naming the program first.
      QVERIFY(line.output.startsWith("tamble: "));
      QCOMPARE(line.output.count(QLatin1Char('\n')), 1);
      QVERIFY(line.output.endsWith(QLatin1Char('\n')));
    }
  }
};

// Runs the tests without creating an application object, so parsing must not depend on one.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
