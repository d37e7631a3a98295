// The program's entry: one copy per user, termination signals close the window the normal way, an
// exception that leaves an event handler is shown and the program goes on.
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "app/TambleApplication.h"
#include "tests/helpers/ScriptedPrompts.h"

using namespace tamble;

namespace {

// An object whose event handler throws what it is given.
class Thrower : public QObject {
 public:
  // Must be set before an event arrives, since calling an empty std::function throws an exception
  // of its own. What it throws leaves event() and passes into Qt's event delivery.
  std::function<void()> action;
  bool event(QEvent*) override {
    action();
    return true;
  }
};

// One run of the real program in its own home and runtime folders.
class RunningCopy {
 public:
  // Only prepares the process; the test starts it. Copies given the same two folders share
  // settings and lock, which is how the tests make them meet.
  RunningCopy(const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMBLE_HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(TAMBLE_EXE));
    // Passes the copy's error output on to the test's own, so its messages show up in the test
    // log.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  // A failed check returns from the test early and can leave the copy running. Killing it here
  // keeps it from holding the lock during the next test.
  ~RunningCopy() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  QProcess process;
};

}  // namespace

class EntryTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // Both folders last for the whole test object. init() empties only the home folder, so the
  // runtime folder may still hold what an earlier copy left there.
  QTemporaryDir runtime_;

  QString Ini() const { return home_.filePath("Tamble.INI"); }

  // Starts a copy and waits until its window is up (the start ring has been written).
  void StartAndWait(RunningCopy& copy) {
    copy.process.start();
    // A failing QVERIFY returns from this helper only; the calling test goes on with the failure
    // recorded.
    QVERIFY(copy.process.waitForStarted(10000));
    // The file works as a signal only because init() removed it; one left from an earlier run
    // would end the wait at once.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath("Default.DAT")), 20000);
    QTest::qWait(300);  // past the first showing
  }

 private slots:
  // Qt calls this before each test function and again before each row of a table, so each starts
  // with no settings file and no start ring.
  void init() {
    QVERIFY(home_.isValid());
    QVERIFY(runtime_.isValid());
    // The XDG rules want the runtime folder open to its owner alone. On a folder, the execute
    // right is the right to enter it.
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Sets the home folder for this process too; the copies get theirs through their own
    // environment.
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
    for (const QString& name : QDir(home_.path()).entryList(QDir::Files)) {
      QFile::remove(home_.filePath(name));
    }
  }

  // The first exception carries its text through what(); the second is an int without any text,
  // hence the empty second message. Reaching the second sendEvent at all shows that the first
  // exception did not end the program.
  void AnExceptionLeavingAHandlerIsShownAndTheLoopGoesOn() {
    testing::ScriptedPrompts prompts;
    Thrower thrower;
    QEvent event(QEvent::User);
    thrower.action = [] { throw std::runtime_error("/tmp/x.DAT: permission denied"); };
    QCoreApplication::sendEvent(&thrower, &event);
    thrower.action = [] { throw 42; };
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(prompts.errors, std::vector<QString>({"/tmp/x.DAT: permission denied", QString()}));
  }

  void ASecondCopyEndsAt255AndTheFirstRunsOn() {
    RunningCopy first(home_.path(), runtime_.path());
    StartAndWait(first);
    // Read before the second copy starts, to be compared byte for byte afterwards: the second copy
    // must end without rewriting the first one's settings.
    const QByteArray settings_before = [this] {
      QFile f(Ini());
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    RunningCopy second(home_.path(), runtime_.path());
    second.process.start();
    QVERIFY(second.process.waitForFinished(10000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 255);

    // A first copy that had quit on being contacted would also leave the file unchanged, so its
    // state is checked separately.
    QCOMPARE(first.process.state(), QProcess::Running);
    QFile f(Ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), settings_before);
  }

  // A first copy that hangs (stopped here) cannot hold the second one: it still ends at once.
  void ASecondCopyEndsAt255EvenWhenTheFirstHangs() {
    RunningCopy first(home_.path(), runtime_.path());
    StartAndWait(first);
    // Makes sure the first copy has its socket in place before it is stopped. The second copy then
    // finds an endpoint that exists while nobody behind it reacts.
    QVERIFY(QFile::exists(runtime_.filePath("Tamble_is_running.socket")));
    const auto pid = static_cast<pid_t>(first.process.processId());
    ::kill(pid, SIGSTOP);
    RunningCopy second(home_.path(), runtime_.path());
    QElapsedTimer clock;
    clock.start();
    second.process.start();
    // Kept in a variable instead of being checked on the spot: a failing QVERIFY would return
    // before the SIGCONT below and leave the first copy stopped.
    const bool finished = second.process.waitForFinished(10000);
    const qint64 took = clock.elapsed();
    ::kill(pid, SIGCONT);
    QVERIFY(finished);
    QCOMPARE(second.process.exitCode(), 255);
    // The wait above allows 10 seconds and this only 5, so a copy that ends too slowly is reported
    // with its time rather than as a bare timeout.
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    QCOMPARE(first.process.state(), QProcess::Running);
  }

  // The signal numbers come from the platform's own constants, cast to int to match the column
  // type.
  void TerminationSignalsCloseTheWindowWithTheSettingsWritten_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
  }
  void TerminationSignalsCloseTheWindowWithTheSettingsWritten() {
    QFETCH(int, signal_number);
    RunningCopy copy(home_.path(), runtime_.path());
    StartAndWait(copy);
    ::kill(static_cast<pid_t>(copy.process.processId()), signal_number);
    QVERIFY(copy.process.waitForFinished(10000));
    // Qt reports a process killed by a signal as CrashExit, so NormalExit shows that the signal
    // was handled and did not take its default effect.
    QCOMPARE(copy.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.process.exitCode(), 0);
    QFile f(Ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray settings = f.readAll();
    // The last key written at closing is there.
    QVERIFY2(settings.contains("[Design]") && settings.contains("HideTitlebar=0"),
             settings.constData());
    // With no model named on the command line, the copy runs on the start ring, and that is the
    // file it must record.
    QVERIFY(settings.contains("LastFile=" + home_.filePath("Default.DAT").toUtf8()));
  }

  // --help, --version and a bad option are answered without a display and while another copy
  // holds the lock; nothing is written into the home folder.
  void TheCommandLineIsAnsweredWithoutADisplayOrTheLock_data() {
    // Answers go to standard output with exit code 0, problems to standard error with exit code 2.
    // An empty text in a column matches anything.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("out_contains");
    QTest::addColumn<QString>("err_contains");
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Tamble 1.0.1\n"
                             << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--version"
                          << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "bogus";
  }
  void TheCommandLineIsAnsweredWithoutADisplayOrTheLock() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, out_contains);
    QFETCH(QString, err_contains);
    // The test itself takes the place of a running copy. A program that tried the lock before
    // answering would end at 255, as in the tests above. The 0 means not waiting for the lock.
    QLockFile held(runtime_.filePath("Tamble_is_running"));
    QVERIFY(held.tryLock(0));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMBLE_HOME", home_.path());
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    // Asks for the X11 platform and then removes the display. Creating a GUI application would
    // abort here, so a normal exit shows that the answer came before that.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAMBLE_EXE), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exit_code);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(out.contains(out_contains), qPrintable(out));
    QVERIFY2(err.contains(err_contains), qPrintable(err));
    // A problem takes exactly one line; the length of the help text is left open.
    if (exit_code != 0) QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY(QDir(home_.path()).entryList(QDir::Files).isEmpty());
  }

  // The command line's answers come in the language asked for: --lang, else TAMBLE_LANG, else the
  // settings file's Language; the locale alone changes nothing, and a language the program lacks
  // gives Japanese with exactly one warning.
  void TheCommandLineAnswersInTheLanguageAskedFor_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");  // NAME=value
    QTest::addColumn<QString>("settings");         // the settings file's Language; null: none
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("out_contains");
    QTest::addColumn<QString>("err_contains");
    QTest::addColumn<int>("err_lines");
    const QString japanese_help = QStringLiteral("この説明を表示して終了します。");
    const QString english_help = QStringLiteral("Displays this help and exits.");
    // A null string, which the test tells apart from an empty one: no settings file is written for
    // it.
    const QString none;
    QTest::newRow("by default") << QStringList{"--help"} << QStringList{} << none << 0
                                << japanese_help << "" << 0;
    QTest::newRow("the locale alone")
        << QStringList{"--help"}
        << QStringList{"LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8", "LANGUAGE=en_US:en"} << none << 0
        << japanese_help << "" << 0;
    QTest::newRow("--lang en") << QStringList{"--lang", "en", "--help"} << QStringList{} << none
                               << 0 << english_help << "" << 0;
    QTest::newRow("TAMBLE_LANG") << QStringList{"--help"} << QStringList{"TAMBLE_LANG=en"} << none
                                 << 0 << english_help << "" << 0;
    QTest::newRow("the settings file")
        << QStringList{"--help"} << QStringList{} << "en" << 0 << english_help << "" << 0;
    // The environment and the settings file both say English here, so a Japanese answer can come
    // only from the option.
    QTest::newRow("--lang over TAMBLE_LANG")
        << QStringList{"--help", "--lang", "ja"} << QStringList{"TAMBLE_LANG=en"} << "en" << 0
        << japanese_help << "" << 0;
    QTest::newRow("TAMBLE_LANG over the settings file")
        << QStringList{"--help"} << QStringList{"TAMBLE_LANG=ja"} << "en" << 0 << japanese_help
        << "" << 0;
    // An unknown language is no failure: the exit code stays 0 and the help still comes, with one
    // line on standard error quoting the value.
    QTest::newRow("an unknown language") << QStringList{"--help"} << QStringList{"TAMBLE_LANG=fr"}
                                         << none << 0 << japanese_help << "\"fr\"" << 1;
    QTest::newRow("a problem, in English")
        << QStringList{"--lang", "en", "--seconds", "1"} << QStringList{} << none << 2 << ""
        << "--seconds can only be used with --render" << 1;
    // The file name is relative and the working directory is the freshly emptied home folder, so
    // the model cannot exist.
    QTest::newRow("a render problem, in English")
        << QStringList{"--render", "missing.DAT", "--seconds", "1", "--output", "x.mid"}
        << QStringList{"TAMBLE_LANG=en"} << none << 2 << ""
        << "cannot read the model file missing.DAT: no such file" << 1;
  }
  void TheCommandLineAnswersInTheLanguageAskedFor() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, settings);
    QFETCH(int, exit_code);
    QFETCH(QString, out_contains);
    QFETCH(QString, err_contains);
    QFETCH(int, err_lines);
    // Written before the process starts, because the program must find the language there on its
    // way to the answer.
    if (!settings.isNull()) {
      QFile ini(Ini());
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write("[General]\nLanguage=" + settings.toUtf8() + "\n");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMBLE_HOME", home_.path());
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Removes what the tester's own session has set before the row's variables go in. Otherwise a
    // TAMBLE_LANG from outside could decide a row that expects the default.
    for (const char* name : {"TAMBLE_LANG", "LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
      env.remove(QLatin1String(name));
    }
    for (const QString& setting : environment) {
      // Splits at the first equals sign only, so a value may contain more of them:
      // "LANG=en_US.UTF-8" gives LANG and en_US.UTF-8.
      env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home_.path());
    process.start(QStringLiteral(TAMBLE_EXE), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), exit_code);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(out.contains(out_contains), qPrintable(out));
    QVERIFY2(err.contains(err_contains), qPrintable(err));
    // An exact count, so a warning given twice fails even though its text is right.
    QCOMPARE(err.count(QLatin1Char('\n')), err_lines);
  }

  void TheLockEndsWithItsProcessEvenAfterACrash() {
    {
      RunningCopy crashed(home_.path(), runtime_.path());
      StartAndWait(crashed);
      // On Unix this is SIGKILL, which a process cannot catch, so the copy gets no chance to
      // release its lock. The next copy has to notice that the holder is gone.
      crashed.process.kill();
      QVERIFY(crashed.process.waitForFinished(5000));
    }
    RunningCopy next(home_.path(), runtime_.path());
    StartAndWait(next);
    // Default.DAT is still there from the killed copy, so StartAndWait returns early this time.
    // The extra half second gives the new copy time to end if it took the lock for held.
    QTest::qWait(500);
    QCOMPARE(next.process.state(), QProcess::Running);
    // On Unix this sends SIGTERM, so the copy closes the normal way and exits with 0.
    next.process.terminate();
    QVERIFY(next.process.waitForFinished(10000));
    QCOMPARE(next.process.exitCode(), 0);
  }
};

// The exception test sends its events inside this process, and Qt delivers them through the
// application object. It must therefore be the program's own class rather than a plain
// QCoreApplication.
int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  EntryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "EntryTest.moc"
