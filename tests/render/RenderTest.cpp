// Tamble --render: a model played without a window and written to a file. It needs no display and
// no running copy's permission, writes no settings, gives the same bytes for the same inputs, says
// what is wrong in one line with exit status 2 (an output that is an input and a file that is no
// model among it), plays exactly what the running program plays from its first tick for exactly
// the seconds asked, and leaves no unfinished file when stopped by a signal.
#include <sndfile.h>
#include <unistd.h>

#include <QProcess>
#include <csignal>

#include "model/Random.h"
#include "render/HeadlessRender.h"
#include "tests/helpers/ProgramFixture.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// A model whose strings keep sounding for a while: a square of long strings that pull in slowly
// (the settings below allow one pixel a tick), and a pair of balls squeezed together.
const char kSquareModel[] =
    "[Node]\r\n100\t50\t500\r\n540\t50\t500\r\n540\t430\t500\r\n100\t430\t500\r\n"
    "320\t240\t500\r\n330\t240\t500\r\n[Bond]\r\n0\t1\r\n1\t2\r\n2\t3\r\n3\t0\r\n0\t2\r\n4\t5\r\n";
QString SlowSettings(const QString& last_file) {
  return "[General]\r\nLastFile=" + last_file + "\r\nWinWidth=640\r\nWinHeight=480\r\n" +
         "[Parameters]\r\nmax_speed=1\r\n";
}
// One ball: nothing ever sounds.
const char kSilentModel[] = "[Node]\r\n100\t100\t500\r\n[Bond]\r\n";

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One note as a MIDI file or a capture has it.
struct Heard {
  int tick;  // 50 ms ticks after the first tick
  int channel, note, velocity;
  bool operator<(const Heard& o) const {
    return std::tie(tick, channel, note, velocity) <
           std::tie(o.tick, o.channel, o.note, o.velocity);
  }
  bool operator==(const Heard& o) const { return !(*this < o) && !(o < *this); }
};

// The notes (velocity above 0) of a MIDI file, read by midicsv, in order.
std::vector<Heard> NotesOfMidiFile(const QString& path, QStringList* rows_out = nullptr) {
  QProcess midicsv;
  midicsv.start(QStringLiteral("midicsv"), {path});
  if (!midicsv.waitForFinished(10000)) return {};
  const QStringList rows = QString::fromUtf8(midicsv.readAllStandardOutput()).split('\n');
  if (rows_out) *rows_out = rows;
  std::vector<Heard> notes;
  for (const QString& row : rows) {
    const QStringList f = row.split(QStringLiteral(", "));
    if (f.size() < 6 || f[2] != QLatin1String("Note_on_c") || f[5].toInt() == 0) continue;
    // 960 pulses per 500 ms quarter note; the file starts with the model's first tick.
    const double ms = f[1].toDouble() * 500.0 / 960.0;
    notes.push_back({qRound(ms / 50.0), f[3].toInt(), f[4].toInt(), f[5].toInt()});
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

}  // namespace

class RenderTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;     // TAMBLE_HOME of the renders: must stay as it is
  QTemporaryDir runtime_;  // XDG_RUNTIME_DIR, with the lock a running copy holds
  QTemporaryDir work_;     // models, settings and outputs

  struct Result {
    int exit_code = -1;
    QString out, err;
  };

  // Runs the program with `arguments` and no display at all; `shell` (if any) runs first, in a
  // POSIX shell that then becomes the program.
  Result Run(const QStringList& arguments, const QString& shell = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMBLE_HOME", home_.path());
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "xcb");  // a window would need a display, and there is none
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(env);
    if (shell.isEmpty()) {
      process.start(QStringLiteral(TAMBLE_EXE), arguments);
    } else {
      process.start(QStringLiteral("/bin/sh"),
                    QStringList{"-c", shell + "; exec \"$0\" \"$@\"", QStringLiteral(TAMBLE_EXE)} +
                        arguments);
    }
    Result result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
      return result;
    }
    result.exit_code = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
  }

  QString Model(const char* name, const char* text) {
    const QString path = work_.filePath(name);
    WriteFile(path, text);
    return path;
  }

 private slots:
  void init() {
    for (QTemporaryDir* dir : {&home_, &work_}) {
      // Links whose target went already are files to remove too (QDir::System lists them).
      for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::System)) {
        QFile::remove(dir->filePath(name));
      }
    }
  }

  void EveryKindIsWrittenWithoutDisplayLockOrSettingsTheSameEachTime_data() {
    QTest::addColumn<QString>("extension");
    for (const char* extension : {"mid", "wav", "flac", "ogg"}) {
      QTest::newRow(extension) << QString::fromLatin1(extension);
    }
  }
  void EveryKindIsWrittenWithoutDisplayLockOrSettingsTheSameEachTime() {
    QFETCH(QString, extension);
    QLockFile running(runtime_.filePath("Tamble_is_running"));
    QVERIFY(running.tryLock(0));
    const QString model = Model("square.DAT", kSquareModel);
    QByteArray first;
    for (const char* name : {"first.", "second."}) {
      const QString output = work_.filePath(name + extension);
      const Result r = Run({"--render", model, "--seconds", "5", "--output", output});
      QCOMPARE(r.exit_code, 0);
      QVERIFY2(r.err.isEmpty() && r.out.isEmpty(), qPrintable(r.err + r.out));
      const QByteArray bytes = ReadFile(output);
      QVERIFY(bytes.size() > 100);
      if (first.isEmpty()) {
        first = bytes;
      } else {
        QVERIFY2(bytes == first, "the same inputs give the same bytes");
      }
    }
    QVERIFY2(QDir(home_.path()).entryList(QDir::Files).isEmpty(), "no settings written");
    QCOMPARE(QDir(work_.path()).entryList(QDir::Files).size(), 3);  // the model and two outputs
    if (extension == QLatin1String("mid")) {
      QVERIFY(!NotesOfMidiFile(work_.filePath("first.mid")).empty());
    }
  }

  void EachProblemGetsOneLineAndExitStatus2_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("names");
    const QString model = QStringLiteral("%MODEL%");
    const QString out = QStringLiteral("%WORK%/out.mid");
    QTest::newRow("no seconds") << QStringList{"--render", model, "--output", out} << "--seconds";
    QTest::newRow("unknown kind of file")
        << QStringList{"--render", model, "--seconds", "1", "--output", "%WORK%/out.mp3"}
        << "out.mp3";
    QTest::newRow("model not there")
        << QStringList{"--render", "%WORK%/none.DAT", "--seconds", "1", "--output", out}
        << "none.DAT";
    QTest::newRow("model is a folder")
        << QStringList{"--render", "%WORK%", "--seconds", "1", "--output", out} << "%WORK%";
    QTest::newRow("output folder not there")
        << QStringList{"--render", model, "--seconds", "1", "--output", "%WORK%/no/out.wav"}
        << "No such file or directory";
    QTest::newRow("settings named but not there")
        << QStringList{"--render", model, "--seconds",  "1",
                       "--output", out,   "--settings", "%WORK%/none.INI"}
        << "none.INI";
  }
  void EachProblemGetsOneLineAndExitStatus2() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, names);
    const QString model = Model("square.DAT", kSquareModel);
    for (QString& a : arguments) a.replace("%MODEL%", model).replace("%WORK%", work_.path());
    names.replace("%WORK%", work_.path());
    const Result r = Run(arguments);
    QCOMPARE(r.exit_code, 2);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains(names), qPrintable(r.err));
    QCOMPARE(QDir(work_.path()).entryList(QDir::Files), QStringList({"square.DAT"}));
  }

  // An output that is an input, however named, is refused before anything is written: the model
  // and the settings file stay as they were.
  void AnOutputThatIsAnInputIsRefused_data() {
    QTest::addColumn<QString>("output");  // %MODEL% and %SETTINGS% are the inputs
    QTest::addColumn<bool>("named_settings");
    QTest::newRow("the model itself") << "%MODEL%" << false;
    QTest::newRow("the model by a longer name") << "%WORK%/./sub/../m.mid" << false;
    QTest::newRow("the model through a link") << "%WORK%/link.mid" << false;
    QTest::newRow("the model by a hard link") << "%WORK%/hard.mid" << false;
    QTest::newRow("the settings file named") << "%SETTINGS%" << true;
    QTest::newRow("the usual settings file") << "%SETTINGS%" << false;
  }
  void AnOutputThatIsAnInputIsRefused() {
    QFETCH(QString, output);
    QFETCH(bool, named_settings);
    const QString model = Model("m.mid", kSquareModel);
    QVERIFY(QDir(work_.path()).mkpath("sub"));
    QVERIFY(QFile::link(model, work_.filePath("link.mid")));
    QVERIFY(::link(QFile::encodeName(model).constData(),
                   QFile::encodeName(work_.filePath("hard.mid")).constData()) == 0);
    // A settings file that could be taken for a sound file.
    const QString settings =
        named_settings ? work_.filePath("s.wav") : home_.filePath(QLatin1String(kSettingsFileName));
    const QByteArray settings_text = "[Parameters]\r\nmax_speed=1\r\n";
    WriteFile(settings, settings_text);
    if (!named_settings) QVERIFY(QFile::link(settings, work_.filePath("usual.wav")));
    output.replace("%MODEL%", model)
        .replace("%WORK%", work_.path())
        .replace("%SETTINGS%", named_settings ? settings : work_.filePath("usual.wav"));
    QStringList arguments{"--render", model, "--seconds", "2", "--output", output};
    if (named_settings) arguments << "--settings" << settings;
    const QStringList before = QDir(work_.path()).entryList(QDir::Files | QDir::System);
    const Result r = Run(arguments);
    QCOMPARE(r.exit_code, 2);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(output)), qPrintable(r.err));
    QCOMPARE(ReadFile(model), QByteArray(kSquareModel));
    QCOMPARE(ReadFile(settings), settings_text);
    QCOMPARE(QDir(work_.path()).entryList(QDir::Files | QDir::System), before);
  }

  // A file that holds no "[Node]" line is no model: exit 2 with one line naming it, not "played
  // nothing".
  void AFileThatIsNoModelIsAProblem() {
    const QString text = Model("notes.DAT", "dear diary\r\n");
    const Result r = Run({"--render", text, "--seconds", "2", "--output", work_.filePath("o.mid")});
    QCOMPARE(r.exit_code, 2);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains(text) && r.err.contains("モデルファイルではありません"),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(work_.filePath("o.mid")));
  }

  // The file starts with the first tick and lasts exactly the seconds asked for, whatever the
  // model plays.
  void AFileLastsExactlyTheSecondsAsked_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<double>("seconds");
    for (const char* extension : {"mid", "wav"}) {
      for (double seconds : {3.0, 8.0, 12.5}) {
        QTest::addRow("%s, %g s", extension, seconds) << QString::fromLatin1(extension) << seconds;
      }
    }
  }
  void AFileLastsExactlyTheSecondsAsked() {
    QFETCH(QString, extension);
    QFETCH(double, seconds);
    const QString model = Model("square.DAT", kSquareModel);
    const QString output = work_.filePath("o." + extension);
    const Result r =
        Run({"--render", model, "--seconds", QString::number(seconds), "--output", output});
    QCOMPARE(r.exit_code, 0);
    if (extension == "wav") {
      SF_INFO info{};
      SNDFILE* sound = sf_open(QFile::encodeName(output).constData(), SFM_READ, &info);
      QVERIFY(sound);
      sf_close(sound);
      QCOMPARE(info.frames, sf_count_t(qRound64(seconds * 48000)));
    } else {
      QStringList rows;
      const std::vector<Heard> notes = NotesOfMidiFile(output, &rows);
      QVERIFY(!notes.empty());
      QVERIFY(notes.front().tick < 20);  // the square sounds within its first second
      // 1920 pulses a second; every track ends exactly there, and nothing comes after.
      const QString end = QString::number(qRound64(seconds * 1920));
      int tracks = 0;
      for (const QString& row : rows) {
        const QStringList f = row.split(QStringLiteral(", "));
        if (f.size() < 3 || f[0] == "0") continue;
        QVERIFY2(f[1].toLongLong() <= end.toLongLong(), qPrintable(row));
        if (f[2] == "End_track") {
          QCOMPARE(f[1], end);
          ++tracks;
        }
      }
      QVERIFY(tracks >= 1);
    }
  }

  // Stopped by Ctrl+C or a termination signal while it writes, a render leaves no unfinished file
  // behind, and ends as that signal ends a program.
  void AStoppedRenderLeavesNoFile_data() {
    QTest::addColumn<int>("signal_number");
    QTest::addColumn<QString>("extension");
    QTest::newRow("SIGTERM, wav") << int(SIGTERM) << "wav";
    QTest::newRow("SIGINT, ogg") << int(SIGINT) << "ogg";
  }
  void AStoppedRenderLeavesNoFile() {
    QFETCH(int, signal_number);
    QFETCH(QString, extension);
    const QString model = Model("square.DAT", kSquareModel);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMBLE_HOME", home_.path());
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    // An hour of sound takes a while to write.
    process.start(QStringLiteral(TAMBLE_EXE), {"--render", model, "--seconds", "3600", "--output",
                                               work_.filePath("long." + extension)});
    QVERIFY(process.waitForStarted());
    auto unfinished = [this] {
      return QDir(work_.path()).entryList({"*.tmp"}, QDir::Files).size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(unfinished() > 0 || process.state() == QProcess::NotRunning, 60000);
    QVERIFY2(unfinished() > 0, "the render ended before it wrote anything");
    ::kill(static_cast<pid_t>(process.processId()), signal_number);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);  // ended by the signal
    QCOMPARE(QDir(work_.path()).entryList(QDir::Files), QStringList({"square.DAT"}));
  }

  void AModelThatPlaysNothingWritesNothing() {
    const QString model = Model("one.DAT", kSilentModel);
    const Result r =
        Run({"--render", model, "--seconds", "3", "--output", work_.filePath("o.wav")});
    QCOMPARE(r.exit_code, kNothingPlayedExit);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains("one.DAT"), qPrintable(r.err));
    QVERIFY(!QFile::exists(work_.filePath("o.wav")));
  }

  // The instruments and volume come from the settings file named, or else from the usual one;
  // neither is written.
  void TheSettingsGiveTheInstrumentsAndVolume() {
    const QString model = Model("square.DAT", kSquareModel);
    const QString named = work_.filePath("named.INI");
    const QByteArray named_text = "[Sound]\r\nprg_00=20\r\n[Parameters]\r\nVolume=70\r\n";
    WriteFile(named, named_text);
    const QString usual = home_.filePath(QLatin1String(kSettingsFileName));
    const QByteArray usual_text = "[Sound]\r\nprg_00=74\r\n";
    WriteFile(usual, usual_text);
    struct Case {
      QStringList extra;
      QString program, volume, name;
    } cases[] = {{{"--settings", named}, "19", "70", "Church Organ"}, {{}, "73", "90", "Flute"}};
    for (const Case& c : cases) {
      const QString output = work_.filePath("o.mid");
      const Result r =
          Run(QStringList{"--render", model, "--seconds", "2", "--output", output} + c.extra);
      QCOMPARE(r.exit_code, 0);
      QStringList rows;
      NotesOfMidiFile(output, &rows);
      QVERIFY2(rows.contains("1, 0, Program_c, 0, " + c.program), qPrintable(rows.join('\n')));
      QVERIFY(rows.contains("1, 0, Control_c, 0, 7, " + c.volume));
      QVERIFY(rows.contains("1, 0, Title_t, \"" + c.name + "\""));
    }
    QCOMPARE(ReadFile(named), named_text);
    QCOMPARE(ReadFile(usual), usual_text);
  }

  // At the settings' tempo: the file's tempo is the settings', every note lies on a thirty-second
  // (120 pulses) of the file's grid, and the model plays the same notes on the same ticks as at the
  // default tempo (its motion is counted in ticks), only each tick 58.6 ms long instead of 50 ms.
  void TheSettingsTempoTimesTheTicksAndTheFile() {
    const QString model = Model("square.DAT", kSquareModel);
    const QString settings = work_.filePath("tempo.INI");
    WriteFile(settings, "[Sound]\r\ntempo=128.00\r\n");
    const QString usual = work_.filePath("usual.INI");
    WriteFile(usual, "");
    // The notes' starts and ends (velocity 0) of a file as (ticks after the first note, channel,
    // note, velocity), with `pulses_per_tick` pulses of the file to a tick.
    const auto ticks_of = [](const QStringList& rows, int pulses_per_tick) {
      std::vector<Heard> notes;
      qint64 first = -1;
      for (const QString& row : rows) {
        const QStringList f = row.split(QStringLiteral(", "));
        if (f.size() < 6 || f[2] != QLatin1String("Note_on_c")) continue;
        const qint64 pulse = f[1].toLongLong();
        if (first < 0 || pulse < first) first = pulse;
        notes.push_back({static_cast<int>(pulse), f[3].toInt(), f[4].toInt(), f[5].toInt()});
      }
      for (Heard& n : notes) {
        if ((n.tick - first) % pulses_per_tick != 0) return std::vector<Heard>{};
        n.tick = static_cast<int>((n.tick - first) / pulses_per_tick);
      }
      std::sort(notes.begin(), notes.end());
      return notes;
    };
    QStringList at_tempo, at_default;
    for (const auto& [ini, rows] :
         {std::pair{settings, &at_tempo}, std::pair{usual, &at_default}}) {
      const QString output = work_.filePath("o.mid");
      const Result r =
          Run({"--render", model, "--seconds", "10", "--output", output, "--settings", ini});
      QCOMPARE(r.exit_code, 0);
      NotesOfMidiFile(output, rows);
    }
    QVERIFY2(at_tempo.contains("1, 0, Tempo, 468750"), qPrintable(at_tempo.join('\n')));
    qint64 first = -1;
    for (const QString& row : at_tempo) {
      const QStringList f = row.split(QStringLiteral(", "));
      if (f.size() < 6 || f[2] != QLatin1String("Note_on_c")) continue;
      QVERIFY2(f[1].toLongLong() % 120 == 0, qPrintable(row));
      if (first < 0 || f[1].toLongLong() < first) first = f[1].toLongLong();
    }
    // The file starts on a bar line (32 ticks of 120 pulses), a second or more before the first
    // note: at 58.6 ms a tick, one bar.
    QCOMPARE(first, 32 * 120);
    const std::vector<Heard> tempo_notes = ticks_of(at_tempo, 120);
    QVERIFY(tempo_notes.size() > 10);
    QVERIFY(tempo_notes == ticks_of(at_default, 96));
  }

  void AFullDiskExitsWith2AndLeavesNoFile() {
    const QString model = Model("square.DAT", kSquareModel);
    // 2 blocks of 512 bytes, with the signal that would end the program ignored.
    const Result r = Run({"--render", model, "--seconds", "5", "--output", work_.filePath("o.wav")},
                         "trap '' XFSZ; ulimit -f 2");
    QCOMPARE(r.exit_code, 2);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains("o.wav") && r.err.contains("File too large"), qPrintable(r.err));
    QCOMPARE(QDir(work_.path()).entryList(QDir::Files), QStringList({"square.DAT"}));
  }

  // The running program, left alone with the same model and settings for the same number of
  // ticks, plays the notes the render writes, tick by tick.
  void WhatRenderWritesIsWhatTheRunningProgramPlays() {
    constexpr int kTicks = 300;
    const QString model = Model("square.DAT", kSquareModel);
    // A clock that counts ticks; made before the program, whose closing still reads it.
    ManualCaptureClock clock;
    Program p;
    QVERIFY(p.home_ok);
    p.WriteIni(SlowSettings(model));

    // A fresh program's random source.
    SharedRandom().Seed(RandomSource::kDefaultSeed);
    p.Start(false);
    MainWindow& main = p.Main();
    clock.now_us = 1'000'000'000'000;
    const int64_t shown_at = clock.now_us;
    main.Capture().SetClock(&clock);
    main.show();  // loads the model and starts the timer, which the test drives instead
    main.Clock().Stop();
    // The scene as large as the stored window size, which is the render's.
    main.resize(640, main.height() + 480 - Scene(main)->height());
    QTRY_COMPARE(Scene(main)->size(), QSize(640, 480));
    for (int tick = 1; tick <= kTicks; ++tick) {
      clock.now_us = shown_at + tick * 50'000;
      main.Tick();
    }

    std::vector<Heard> live;
    for (const TimedMessage& m : main.Capture().Snapshot().Messages()) {
      if (m.time_us <= shown_at || (m.packed & 0xF0) != 0x90 || (m.packed >> 16) == 0) continue;
      // Counted from the first tick, as the file counts them: tick 1 is the file's tick 0.
      live.push_back({static_cast<int>((m.time_us - shown_at) / 50'000) - 1,
                      static_cast<int>(m.packed & 0x0F), static_cast<int>(m.packed >> 8 & 0x7F),
                      static_cast<int>(m.packed >> 16 & 0x7F)});
    }
    QVERIFY(live.size() >= 20);
    std::sort(live.begin(), live.end());

    const QString output = work_.filePath("rendered.mid");
    const Result r = Run({"--render", model, "--seconds", QString::number(kTicks * 0.05),
                          "--output", output, "--settings", p.IniPath()});
    QCOMPARE(r.exit_code, 0);
    const std::vector<Heard> rendered = NotesOfMidiFile(output);
    QCOMPARE(rendered.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
      QVERIFY2(
          rendered[i] == live[i],
          qPrintable(QStringLiteral("note %1: rendered tick %2 channel %3 note %4 velocity %5, "
                                    "live tick %6 channel %7 note %8 velocity %9")
                         .arg(i)
                         .arg(rendered[i].tick)
                         .arg(rendered[i].channel)
                         .arg(rendered[i].note)
                         .arg(rendered[i].velocity)
                         .arg(live[i].tick)
                         .arg(live[i].channel)
                         .arg(live[i].note)
                         .arg(live[i].velocity)));
    }
  }
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  RenderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "RenderTest.moc"
