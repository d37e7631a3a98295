// The settings read into the port, the model and the background, and written back at closing:
// bad values in every key, programs outside General MIDI, reals that are no finite number, the
// simulation after any settings, and a closing write that fails or is cut short.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <cmath>
#include <functional>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "clock/ClockSettings.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/settings/SettingsKeys.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// A window of 640 x 480 for the model; it draws nothing.
class QuietHost : public ModelHost, public StringCanvas, public SceneSurface {
 public:
  int ClientWidth() const override { return 640; }
  int ClientHeight() const override { return 480; }
  StringCanvas& Canvas() override { return *this; }
  void ClientToScreen(int x, int y, int* sx, int* sy) const override {
    *sx = x;
    *sy = y;
  }
  void PopupMenuAt(int, int) override {}
  void SetPenColor(Colour) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Repaint() override {}
};

// What the main window's creation makes of a settings file: the port on a recorder, the model and
// the background, read in the program's order.
struct Created {
  MidiRecorder midi;
  QuietHost host;
  MidiPort port{midi};
  Structure model{&host};
  BackgroundState background;
  StartupSettings startup;
  ClockSettings clock;
  bool failed = false;
  QString message;

  explicit Created(IniFile& ini) {
    model.surface = &host;
    CreationSettings settings(ini);
    settings.VersionRule(86);
    settings.ReadPort(port);
    model.midi_port = &port;
    settings.ReadModel(model, port);
    settings.ReadBackground(background);
    settings.ReadClock(clock);
    failed = settings.Failed();
    if (failed) message = settings.FailureMessage();
  }

  SettingsPlaces Places() {
    SettingsPlaces places;
    places.port = &port;
    places.model = &model;
    places.background = &background;
    places.startup = &startup;
    places.clock = &clock;
    return places;
  }

  // What is held for a key read at creation, in the form ExpectedSetting gives.
  QString Held(const SettingRow& k) { return HeldSetting(k, Places()); }

  // The closing's writes, in one replacement of the file.
  void Close(IniFile& ini) {
    startup.LastFile = QStringLiteral("/no/such/model.DAT");
    ini.BeginWrites();
    WriteClosingSettings(ini, Places());
    ini.CommitWrites();
  }
};

bool WellFormed(const std::vector<uint8_t>& message) {
  if (message.empty() || message[0] < 0x80) return false;
  for (size_t i = 1; i < message.size(); ++i) {
    if (message[i] >= 0x80) return false;
  }
  return true;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(text), qint64(text.size()));
}

#ifndef _WIN32
// Runs `body` in a child process whose files may not grow beyond `max_file_bytes`. With
// `survive_limit` a write beyond the limit fails (EFBIG); without it the write kills the child
// (SIGXFSZ), as a crash part-way through writing would. The child's report comes back as text.
struct ChildResult {
  int status = 0;
  QString report;
};
ChildResult RunWithFileSizeLimit(rlim_t max_file_bytes, bool survive_limit,
                                 const std::function<QString()>& body) {
  ChildResult result;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    signal(SIGXFSZ, survive_limit ? SIG_IGN : SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = max_file_bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    const QByteArray report = body().toUtf8();
    const ssize_t written = write(pipe_ends[1], report.constData(), size_t(report.size()));
    _exit(written == report.size() ? 0 : 1);
  }
  close(pipe_ends[1]);
  QByteArray report;
  char buffer[512];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, got);
  close(pipe_ends[0]);
  waitpid(child, &result.status, 0);
  result.report = QString::fromUtf8(report);
  return result;
}
#endif

}  // namespace

class ProgramSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("TAMBLE_HOME", dir_.path().toUtf8());
  }
  void init() {
    path_ = dir_.filePath(QStringLiteral("Tamble.INI"));
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
      QFile::remove(dir_.filePath(name));
    }
    SharedRandom().Seed(RandomSource::kDefaultSeed);
  }

  void BadValueInEveryKey_data() {
    QTest::addColumn<int>("value");
    const QList<BadValue> values = BadSettingsValues();
    for (int i = 0; i < values.size(); ++i) QTest::addRow("%s", values[i].name) << i;
  }
  void BadValueInEveryKey() {
    QFETCH(int, value);
    const BadValue v = BadSettingsValues().at(value);
    WriteFile(path_,
              SettingsFileWith([&](const SettingRow&) { return std::optional(v.text); }).toUtf8());
    IniFile ini(path_);
    Created first(ini);

    // Each key holds its default, its value or a clamped value; a real that cannot be read takes
    // its default, alone, and the one message names it and its text.
    bool failed = false;
    for (const SettingRow& k : CreationKeys()) {
      if (k.key == "Version") continue;  // not held; the program tests look at it in the file
      QString expected = ExpectedSetting(k, v);
      if (expected == "unreadable") {
        failed = true;
        expected = k.default_text;
        QVERIFY2(first.message.contains(k.key + " の値 \"" + v.text.left(20)),
                 qPrintable(first.message));
      }
      if (k.key == "BgImage") expected = "";  // names no file
      QVERIFY2(first.Held(k) == expected, qPrintable(k.key + ": " + first.Held(k).left(40) +
                                                     " instead of " + expected.left(40)));
    }
    QCOMPARE(first.failed, failed);
    for (const auto& message : first.midi.Messages()) QVERIFY(WellFormed(message));

    // What the closing writes reads cleanly, to the same values.
    first.Close(ini);
    Created second(ini);
    QVERIFY2(!second.failed, qPrintable(second.message));
    for (const SettingRow& k : CreationKeys()) {
      if (k.key != "Version") QCOMPARE(second.Held(k), first.Held(k));
    }
  }

  void ProgramsStayWithinGeneralMidi_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("program");  // counted from 0, as sent
    QTest::newRow("lowest int") << "-2147483648" << 0;
    QTest::newRow("lowest int in hexadecimal") << "0x80000000" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("first") << "1" << 0;
    QTest::newRow("last") << "128" << 127;
    QTest::newRow("one beyond") << "129" << 127;
    QTest::newRow("a status byte's worth") << "200" << 127;
  }
  void ProgramsStayWithinGeneralMidi() {
    QFETCH(QString, stored);
    QFETCH(int, program);
    WriteFile(path_, ("[Sound]\nprg_00=" + stored + "\nprg_0f=" + stored + "\n").toUtf8());
    IniFile ini(path_);
    Created c(ini);
    QCOMPARE(c.port.programs[0], program);
    QCOMPARE(c.port.programs[15], program);
    const auto messages = c.midi.Messages();
    QCOMPARE(messages.front(), (std::vector<uint8_t>{0xC0, uint8_t(program)}));
    QCOMPARE(messages[15], (std::vector<uint8_t>{0xCF, uint8_t(program)}));
    c.Close(ini);
    QCOMPARE(ini.ReadInteger("Sound", "prg_00", 0), program + 1);
  }

  // The tempo (two decimals, 20 to 300), sending and following MIDI clock and the MIDI input:
  // read, and written back only once they are not the default or the file held them.
  void TheClockSettingsAreReadAndWrittenOnlyOnceSet_data() {
    QTest::addColumn<QString>("stored");  // the [Sound] lines after driver=0
    QTest::addColumn<int>("tempo");       // hundredths, as held
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<QString>("written");  // the clock's lines the closing leaves in [Sound]
    QTest::newRow("none: a file as before") << "" << 15000 << false << "" << false << "";
    QTest::newRow("every one") << "tempo=128\nclock_out=1\nmidi_in=JACK: seq:out\nclock_in=1\n"
                               << 12800 << true << "JACK: seq:out" << true
                               << "tempo=128.00\nclock_out=1\nmidi_in=JACK: seq:out\nclock_in=1\n";
    QTest::newRow("two decimals, rounded") << "tempo=99.995\n"
                                           << 10000 << false << "" << false << "tempo=100.00\n";
    QTest::newRow("unreadable: the default, and a message")
        << "tempo=abc\n"
        << 15000 << false << "" << false << "tempo=150.00\n";
    QTest::newRow("too slow") << "tempo=5\n" << 2000 << false << "" << false << "tempo=20.00\n";
    QTest::newRow("too fast") << "tempo=1e9\n" << 30000 << false << "" << false << "tempo=300.00\n";
    // Held by the file at their defaults, they stay in it.
    QTest::newRow("defaults the file holds")
        << "tempo=150\nclock_out=0\nmidi_in=\nclock_in=0\n"
        << 15000 << false << "" << false << "tempo=150.00\nclock_out=0\nmidi_in=\nclock_in=0\n";
  }
  void TheClockSettingsAreReadAndWrittenOnlyOnceSet() {
    QFETCH(QString, stored);
    QFETCH(int, tempo);
    QFETCH(bool, send);
    QFETCH(QString, input);
    QFETCH(bool, follow);
    QFETCH(QString, written);
    WriteFile(path_, ("[Sound]\ndriver=0\n" + stored).toUtf8());
    IniFile ini(path_);
    Created c(ini);
    QCOMPARE(c.clock.tempo_centi, tempo);
    QCOMPARE(c.clock.send_clock, send);
    QCOMPARE(QString::fromStdString(c.clock.midi_input), input);
    QCOMPARE(c.clock.follow_clock, follow);
    QCOMPARE(c.failed, stored == "tempo=abc\n");
    c.Close(ini);
    QString clock_lines;
    for (const QString& line : QString::fromUtf8(Contents(path_)).split('\n')) {
      for (const char* key : {"tempo=", "clock_out=", "midi_in=", "clock_in="}) {
        if (line.startsWith(QLatin1String(key))) clock_lines += line + '\n';
      }
    }
    QCOMPARE(clock_lines, written);
  }

  void AClockSettingChangedDuringTheRunIsWritten() {
    WriteFile(path_, "[Sound]\ndriver=0\n");
    IniFile ini(path_);
    Created c(ini);
    c.clock.tempo_centi = 9950;
    c.clock.follow_clock = true;
    c.Close(ini);
    QCOMPARE(ini.ReadString("Sound", "tempo", "?"), QStringLiteral("99.50"));
    QCOMPARE(ini.ReadString("Sound", "clock_in", "?"), QStringLiteral("1"));
    QCOMPARE(ini.ReadString("Sound", "clock_out", "?"), QStringLiteral("?"));
    // Set back to the default, the key stays, with the default.
    c.clock.tempo_centi = 15000;
    c.Close(ini);
    QCOMPARE(ini.ReadString("Sound", "tempo", "?"), QStringLiteral("150.00"));
  }

  void TheScaleAndItsKeyAreReadAndWrittenBack_data() {
    QTest::addColumn<QString>("stored");  // the [Sound] lines
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("written");  // scale, key
    QTest::newRow("none by default") << "" << int(Scale::kNone) << 0 << "none, C";
    QTest::newRow("as written") << "scale=major_pentatonic\nscale_key=F#\n"
                                << int(Scale::kMajorPentatonic) << 6 << "major_pentatonic, F#";
    QTest::newRow("in other letters") << "scale= Blues \nscale_key=a#\n"
                                      << int(Scale::kBlues) << 10 << "blues, A#";
    QTest::newRow("an unknown scale is none") << "scale=lydian\nscale_key=D\n"
                                              << int(Scale::kNone) << 2 << "none, D";
    QTest::newRow("an unknown key is C") << "scale=dorian\nscale_key=H\n"
                                         << int(Scale::kDorian) << 0 << "dorian, C";
  }
  void TheScaleAndItsKeyAreReadAndWrittenBack() {
    QFETCH(QString, stored);
    QFETCH(int, scale);
    QFETCH(int, key);
    QFETCH(QString, written);
    WriteFile(path_, ("[Sound]\ndriver=0\n" + stored).toUtf8());
    IniFile ini(path_);
    Created c(ini);
    QCOMPARE(int(c.model.scale), scale);
    QCOMPARE(c.model.scale_key, key);
    c.Close(ini);
    QCOMPARE(
        ini.ReadString("Sound", "scale", "?") + ", " + ini.ReadString("Sound", "scale_key", "?"),
        written);
    // Keys the file lacked come after the ones the section had: the last two of [Sound].
    if (!stored.isEmpty()) return;
    QStringList sound;
    QString section;
    for (const QString& line : QString::fromUtf8(Contents(path_)).split('\n')) {
      if (line.startsWith('[')) section = line.trimmed();
      if (section == "[Sound]" && line.contains('=')) sound << line.section('=', 0, 0);
    }
    QCOMPARE(sound.mid(sound.size() - 3), QStringList({"prg_0f", "scale", "scale_key"}));
  }

  void RealsThatAreNoFiniteNumberTakeTheirDefaultsQuietly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("NaN") << "NaN";
    QTest::newRow("minus infinity") << "-inf";
    QTest::newRow("infinity spelt out") << "Infinity";
    QTest::newRow("beyond a double") << "1E999";
    QTest::newRow("below a double") << "-1E-999";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
  }
  void RealsThatAreNoFiniteNumberTakeTheirDefaultsQuietly() {
    QFETCH(QString, text);
    WriteFile(path_, QStringLiteral("[Parameters]\ndecay=%1\nhardness=%1\nrepel=%1\ngravity=%1\n"
                                    "ball_d=30\n")
                         .arg(text)
                         .toUtf8());
    IniFile ini(path_);
    Created c(ini);
    QVERIFY2(!c.failed, qPrintable(c.message));
    QCOMPARE(c.model.decay, 0.5);
    QCOMPARE(c.model.hardness, 1.0);
    QCOMPARE(c.model.repel, 1.0);
    QCOMPARE(c.model.gravity, 0.0);
    // The keys after them are read.
    QCOMPARE(c.model.ball_d, 30);
  }

  // Whatever finite number a setting holds, the simulation stays a simulation of numbers.
  void EveryBallStaysFiniteUnderAnyRealSetting_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    for (const char* key : {"decay", "hardness", "repel", "gravity"}) {
      for (const char* text : {"1e308", "-1e308", "-5", "1e-320"}) {
        QTest::addRow("%s %s", key, text) << key << text;
      }
    }
  }
  void EveryBallStaysFiniteUnderAnyRealSetting() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    WriteFile(path_, ("[Parameters]\n" + key + "=" + text + "\n").toUtf8());
    IniFile ini(path_);
    Created c(ini);
    QVERIFY(!c.failed);
    Structure& m = c.model;
    for (int i = 0; i < 12; ++i) m.AddBall(10 + 50 * i, 10 + 35 * i, 500);
    for (int i = 0; i < 12; ++i) m.JoinBalls(i, (i + 1) % 12);
    bool finite = true;
    for (int step = 0; step < 200 && finite; ++step) {
      m.Step(true);
      m.Draw();
      for (const auto& n : m.balls) finite &= std::isfinite(n->x) && std::isfinite(n->y);
    }
    QVERIFY(finite);
  }

#ifndef _WIN32
  void AClosingWriteCutOffByTheFileSizeLimitKeepsTheOldFile() {
    const QByteArray old = "[General]\nVersion=86\nWinLeft=3\n";
    WriteFile(path_, old);
    const ChildResult child = RunWithFileSizeLimit(512, /*survive_limit=*/true, [this] {
      IniFile ini(path_);
      Created c(ini);
      try {
        c.Close(ini);  // some 1.3 kB
      } catch (const IniWriteError& error) {
        return QString::fromUtf8(error.what());
      }
      return QStringLiteral("written");
    });
    QVERIFY2(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0, qPrintable(child.report));
    // The message names the file and the reason.
    QVERIFY2(child.report.startsWith(path_ + " に書き込めません\n"), qPrintable(child.report));
    QVERIFY2(child.report.contains("File too large"), qPrintable(child.report));
    // The file is the old one, byte for byte, and nothing is left beside it.
    QCOMPARE(Contents(path_), old);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList({"Tamble.INI"}));
  }

  void AClosingKilledPartWayThroughItsWriteKeepsTheOldFile() {
    const QByteArray old = "[General]\nVersion=86\nWinLeft=3\n";
    WriteFile(path_, old);
    const ChildResult child = RunWithFileSizeLimit(512, /*survive_limit=*/false, [this] {
      IniFile ini(path_);
      Created c(ini);
      c.Close(ini);
      return QStringLiteral("written");
    });
    // Killed by the limit in the middle of writing.
    QVERIFY2(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGXFSZ,
             qPrintable(child.report));
    QCOMPARE(Contents(path_), old);
  }
#endif
};

QTEST_GUILESS_MAIN(ProgramSettingsTest)
#include "ProgramSettingsTest.moc"
