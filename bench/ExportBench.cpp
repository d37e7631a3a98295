// Writing what was played: ten minutes of the default ring rendered offline to WAV (the aim is at
// least 50 times faster than real time), a MIDI file of ever more notes (the time grows in step
// with them), and `Tamble --render` of a minute of it to a MIDI file, the whole process from start
// to exit (the aim is under a second).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "export/Export.h"
#include "export/MidiFileExport.h"
#include "model/Random.h"
#include "model/file/ModelFile.h"
#include "render/HeadlessRender.h"
#include "settings/IniFile.h"

namespace {

constexpr int kTicksPerSecond = 20;

// The ring the program builds on its first start: twelve balls spread at random over the scene
// (each ball's y drawn before its x), joined in a ring.
void BuildDefaultRing(tamble::Structure& model, int width, int height) {
  tamble::RandomSource random;
  for (int i = 0; i < 12; ++i) {
    const int y = 10 + random.Below(height - 20);
    const int x = 10 + random.Below(width - 20);
    model.AddBall(x, y, 500);
  }
  for (int i = 0; i < 11; ++i) model.JoinBalls(i, i + 1);
  model.JoinBalls(11, 0);
}

// Ten minutes of the default ring with the usual settings, shaken every ten seconds as a user would
// with the parameter window's strongest shake button, so that it plays all along (about 470 notes).
tamble::Performance TenMinutesOfTheRing() {
  tamble::IniFile no_settings(QStringLiteral("/nonexistent/Tamble.INI"));
  tamble::HeadlessPlayer player(no_settings, tamble::kRenderCaptureBytes);
  BuildDefaultRing(player.Model(), 640, 480);
  for (int second = 0; second < 600; second += 10) {
    player.Model().Shake(400);
    player.Play(10 * kTicksPerSecond);
  }
  return *tamble::PerformanceFrom(player.Capture().Snapshot());
}

void BM_RenderTenMinutesToWav(benchmark::State& state) {
  static const tamble::Performance performance = TenMinutesOfTheRing();
  const std::string soundfont = tamble::ExportSoundFont();
  if (soundfont.empty()) {
    state.SkipWithError("no General MIDI SoundFont");
    return;
  }
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("ring.wav")).toStdString();
  for (auto _ : state)
    tamble::ExportPerformance(performance, tamble::ExportFormat::kWav, path, nullptr, soundfont);
  const double audio_seconds = static_cast<double>(performance.length_us) / 1e6 + 2.0;
  state.counters["audio_s"] = audio_seconds;
  state.counters["notes"] = static_cast<double>(performance.notes);
  // Seconds of sound per second of rendering: the speed over real time.
  state.counters["x_real_time"] =
      benchmark::Counter(audio_seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderTenMinutesToWav)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// A MIDI file of a performance of state.range(0) notes on three channels, made in memory: the time
// per note stays the same however many there are (the fitted complexity is O(N)).
void BM_MidiFileOfNotes(benchmark::State& state) {
  tamble::Performance performance;
  const int64_t notes = state.range(0);
  for (int channel = 0; channel < 3; ++channel) performance.plays[size_t(channel)] = true;
  for (int64_t i = 0; i < notes; ++i) {
    const uint32_t key = static_cast<uint32_t>(i % 3 | (40 + i % 60) << 8);
    performance.events.push_back({i * 10'000, 0x90 | key | 100u << 16});
    performance.events.push_back({i * 10'000 + 5'000, 0x90 | key});
  }
  performance.length_us = notes * 10'000;
  performance.notes = static_cast<size_t>(notes);
  for (auto _ : state) benchmark::DoNotOptimize(tamble::MidiFileBytes(performance));
  state.SetComplexityN(notes);
}
BENCHMARK(BM_MidiFileOfNotes)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

#if defined(TAMBLE_EXE) && !defined(_WIN32)
void BM_RenderCommandMinuteToMidi(benchmark::State& state) {
  QTemporaryDir home;
  const QString model = home.filePath(QStringLiteral("Default.DAT"));
  {
    tamble::Structure ring(nullptr);
    BuildDefaultRing(ring, 640, 480);
    SaveModelFile(ring, model.toStdString());
  }
  const std::string dat = model.toStdString();
  const std::string out = home.filePath(QStringLiteral("ring.mid")).toStdString();
  const std::string home_env = "TAMBLE_HOME=" + home.path().toStdString();
  std::string exe = TAMBLE_EXE;
  std::vector<std::string> args = {exe, "--render", dat, "--seconds", "60", "--output", out};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(home_env.c_str()));
  env.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) {
      state.SkipWithError("cannot start Tamble");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("Tamble --render failed");
      return;
    }
  }
}
BENCHMARK(BM_RenderCommandMinuteToMidi)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the settings code reads files through Qt
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
