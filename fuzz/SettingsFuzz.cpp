// Any bytes as the settings file: every setting is read as the program reads it (into a model, a
// port on the recorder device, the background, the clock's settings and the window placements), a start ring is built in
// a window of the placed size and run for 200 full steps, the closing writes the settings back, and
// the file written then is read again without a reading error and with the same whole-number
// settings. No crash, no undefined behaviour, no hang, bounded memory.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QRect>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clock/ClockSettings.h"
#include "model/HeadlessHost.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"
#include "settings/WindowPlacement.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"

namespace {

using namespace tamble;

// A window as placement sees it; `min_height` and `max_height` stand for a window's own limits.
class FuzzWindow : public PlacedWindow {
 public:
  FuzzWindow(QString name, QRect bounds) : name_(std::move(name)), bounds_(bounds) {}
  QString KeyPrefix() const override { return name_; }
  QRect NormalBounds() const override { return bounds_; }
  void SetBounds(const QRect& bounds) override {
    bounds_ = bounds;
    if (max_height > 0) bounds_.setHeight(std::clamp(bounds.height(), min_height, max_height));
  }
  int State() const override { return state_; }
  void SetState(int state) override { state_ = state; }
  int min_height = 0;
  int max_height = 0;

 private:
  QString name_;
  QRect bounds_;
  int state_ = kStateNormal;
};

// The primary screen of a common desktop.
const ScreenLayout kScreen{QRect(0, 0, 1920, 1080), 1, QRect(), QRect()};

const QString& SettingsPath() {
  static const QString path = [] {
    // Memory-backed when the system has it: every input is written to disk.
    char pattern[] = "/dev/shm/tamble-settings-fuzz-XXXXXX";
    char fallback[] = "/tmp/tamble-settings-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) made = mkdtemp(fallback);
    if (!made) abort();
    static const std::string folder = made;
    // The folder goes with the process (libFuzzer ends with exit()).
    std::atexit([] {
      std::remove((folder + "/Tamble.INI").c_str());
      rmdir(folder.c_str());
    });
    return QString::fromLocal8Bit(made) + QStringLiteral("/Tamble.INI");
  }();
  return path;
}

// The whole-number settings as the program holds them after reading.
struct Numbers {
  int driver;
  int programs[MidiPort::kChannels];
  int volume, max_speed, best_len, pitch_bend, ball_d;
  bool allow_join, allow_cut, is3D;
  Colour colours[7];
  int tempo_centi;
  bool send_clock, follow_clock;
  bool operator==(const Numbers& o) const {
    for (int i = 0; i < MidiPort::kChannels; ++i) {
      if (programs[i] != o.programs[i]) return false;
    }
    for (int i = 0; i < 7; ++i) {
      if (colours[i] != o.colours[i]) return false;
    }
    return driver == o.driver && volume == o.volume && max_speed == o.max_speed &&
           best_len == o.best_len && pitch_bend == o.pitch_bend && ball_d == o.ball_d &&
           allow_join == o.allow_join && allow_cut == o.allow_cut && is3D == o.is3D &&
           tempo_centi == o.tempo_centi && send_clock == o.send_clock &&
           follow_clock == o.follow_clock;
  }
};

Numbers Take(const MidiPort& port, const Structure& m, const ClockSettings& clock) {
  Numbers n{};
  n.tempo_centi = clock.tempo_centi;
  n.send_clock = clock.send_clock;
  n.follow_clock = clock.follow_clock;
  n.driver = port.device_id;
  for (int i = 0; i < MidiPort::kChannels; ++i) n.programs[i] = port.programs[i];
  n.volume = m.Volume;
  n.max_speed = m.max_speed;
  n.best_len = m.best_len;
  n.pitch_bend = m.pitch_bend;
  n.ball_d = m.ball_d;
  n.allow_join = m.allow_join;
  n.allow_cut = m.allow_cut;
  n.is3D = m.is3D;
  const Colour colours[7] = {m.background,    m.col_ball_pen,   m.col_ball_brush, m.col_line_normal,
                             m.col_line_long, m.col_line_short, m.col_selected};
  for (int i = 0; i < 7; ++i) n.colours[i] = colours[i];
  return n;
}

// One run of the program over the settings file: creation, first showing, `steps` ticks, closing.
struct Run {
  MidiRecorder recorder;
  HeadlessHost host{0, 0};
  MidiPort port{recorder};
  Structure model{&host};
  BackgroundState background;
  ClockSettings clock;
  bool failed = false;
  Numbers numbers{};

  explicit Run(int steps) {
    IniFile ini(SettingsPath());
    CreationSettings settings(ini);
    try {
      settings.VersionRule(86);
    } catch (const IniWriteError&) {
    }
    settings.ReadPort(port);
    model.midi_port = &port;
    model.surface = &host;
    settings.ReadModel(model, port);
    // Pictures are left out: the path could name any file on this machine.
    settings.ReadBackground(background, /*load_picture=*/false);
    settings.ReadClock(clock);
    failed = settings.Failed();
    numbers = Take(port, model, clock);

    // The first showing: placements, then the two start-up keys.
    FuzzWindow main(QStringLiteral("MainWindow"), QRect(0, 0, 632, 491));
    FuzzWindow sound(QStringLiteral("SoundDlg"), QRect(0, 0, 214, 203));
    FuzzWindow design(QStringLiteral("DesignDlg"), QRect(0, 0, 347, 201));
    FuzzWindow param(QStringLiteral("ParamDlg"), QRect(0, 0, 220, 300));
    param.min_height = 210;
    param.max_height = 320;
    LoadWindowPlacement(main, ini, 640, 480, kScreen);
    const QPoint origin = main.NormalBounds().topLeft();
    LoadToolWindowPlacement(sound, ini, origin.x() + 50, origin.y() + 50, 0, 0, kScreen);
    LoadToolWindowPlacement(design, ini, origin.x() + 150, origin.y() + 150, 0, 0, kScreen);
    LoadToolWindowPlacement(param, ini, origin.x() + 100, origin.y() + 100, 220, 300, kScreen);
    StartupSettings startup;
    ReadShowingSettings(ini, startup);

    // The start ring in a client area of the window's size, then the ticks.
    host.width = std::max(0, main.NormalBounds().width());
    host.height = std::max(0, main.NormalBounds().height());
    SharedRandom().Seed(RandomSource::kDefaultSeed);
    for (int i = 0; i < 12; ++i) {
      const int y = 10 + SharedRandom().Below(host.height - 20);
      const int x = 10 + SharedRandom().Below(host.width - 20);
      model.AddBall(x, y, kMiddleDepth);
    }
    for (int i = 0; i < 11; ++i) model.JoinBalls(i, i + 1);
    model.JoinBalls(11, 0);
    for (int i = 0; i < steps; ++i) {
      model.Step(true);
      model.Draw();
    }

    // The closing, in one replacement of the file.
    ini.BeginWrites();
    SaveWindowPlacement(main, ini);
    SaveToolWindowPlacement(sound, ini);
    SaveToolWindowPlacement(design, ini);
    SaveToolWindowPlacement(param, ini);
    SettingsPlaces places;
    places.port = &port;
    places.model = &model;
    places.background = &background;
    places.startup = &startup;
    places.clock = &clock;
    WriteClosingSettings(ini, places);
    try {
      ini.CommitWrites();
    } catch (const IniWriteError&) {
      abort();  // the folder is ours: every write must succeed
    }
    port.Close();
  }
};

}  // namespace

// Every run frees a few thousand small blocks; with AddressSanitizer's default quarantine of 256 MB
// each run touches fresh pages, which takes most of its time. A smaller one still catches a use
// after free within a run.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    QFile file(SettingsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
        static_cast<qint64>(size)) {
      abort();
    }
  }
  Run first(200);
  // What the closing wrote is read cleanly by the next start, to the same whole numbers.
  Run second(0);
  if (second.failed) {
    std::fprintf(stderr, "the written settings file does not read cleanly\n");
    abort();
  }
  if (!(second.numbers == first.numbers)) {
    std::fprintf(stderr, "the written settings file reads back different settings\n");
    abort();
  }
  return 0;
}
