// The peak limiter's cost on the built-in synthesizer's output, a second of 48 kHz stereo in the
// live output's periods of 256 frames: music that stays under the ceiling (the usual case, where
// only the cheap bound is read), music that must be limited all along (the oversampled reading on
// every frame), and, for scale, FluidSynth rendering a busy second itself. The counter x_real_time
// is seconds of sound per second of work; its inverse is the share of a core the live output
// spends on it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/PeakLimiter.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/SoundFontSearch.h"
#include "sound/devices/SystemMidi.h"

namespace {

constexpr int kRate = tamble::kSynthSampleRate;
constexpr int kPeriod = tamble::kSynthPeriodSize;
constexpr double kPi = 3.14159265358979323846;

// A second of a six-note chord at `level` times full scale, left and right apart.
void Chord(double level, std::vector<float>& left, std::vector<float>& right) {
  left.resize(kRate);
  right.resize(kRate);
  for (int i = 0; i < kRate; ++i) {
    double v = 0;
    for (double f : {110.0, 220.0, 277.2, 329.6, 440.0, 554.4}) {
      v += std::sin(2 * kPi * f * i / kRate);
    }
    left[size_t(i)] = float(level * v / 6);
    right[size_t(i)] = float(level * v / 5);
  }
}

void LimitASecond(benchmark::State& state, double level) {
  std::vector<float> left, right;
  Chord(level, left, right);
  tamble::PeakLimiter limiter(kRate);
  std::vector<float> l(kPeriod), r(kPeriod);
  for (auto _ : state) {
    for (int at = 0; at + kPeriod <= kRate; at += kPeriod) {
      std::copy_n(&left[size_t(at)], kPeriod, l.begin());
      std::copy_n(&right[size_t(at)], kPeriod, r.begin());
      limiter.Process(l.data(), r.data(), kPeriod, 1);
      benchmark::DoNotOptimize(l.data());
    }
  }
  state.counters["lowest_gain"] = limiter.LowestGain();
  state.counters["x_real_time"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LimiterUnderTheCeiling(benchmark::State& state) { LimitASecond(state, 0.5); }
BENCHMARK(BM_LimiterUnderTheCeiling)->Unit(benchmark::kMicrosecond);

void BM_LimiterLimitingAllAlong(benchmark::State& state) { LimitASecond(state, 3.0); }
BENCHMARK(BM_LimiterLimitingAllAlong)->Unit(benchmark::kMicrosecond);

// The yardstick: FluidSynth itself rendering a second of forty notes sounding at once.
void BM_SynthesizerRendersABusySecond(benchmark::State& state) {
  const std::string soundfont = tamble::FindSoundFont(tamble::SystemMidiOptions::FromEnvironment());
  tamble::FluidSynthEngine engine;
  if (soundfont.empty() || !engine.LoadSoundFont(soundfont)) {
    state.SkipWithError("no General MIDI SoundFont");
    return;
  }
  std::vector<float> l(kPeriod), r(kPeriod);
  for (auto _ : state) {
    state.PauseTiming();
    for (int n = 0; n < 40; ++n) {
      engine.Play(0x90u | unsigned(n % 2) | unsigned(40 + n) << 8 | 120u << 16);
    }
    state.ResumeTiming();
    for (int at = 0; at + kPeriod <= kRate; at += kPeriod) {
      engine.Render(kPeriod, l.data(), r.data());
      benchmark::DoNotOptimize(l.data());
    }
    state.PauseTiming();
    for (int n = 0; n < 40; ++n) engine.Play(0x90u | unsigned(n % 2) | unsigned(40 + n) << 8);
    state.ResumeTiming();
  }
  state.counters["x_real_time"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SynthesizerRendersABusySecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
