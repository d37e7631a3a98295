// How long the built-in synthesizer takes from loading its SoundFont to its first sound.
//   SynthStart/Offline: new synthesizer, SoundFont load, a note on, rendering until the first
//     audible sample. Counter "attack_ms": how much of that is the note's own attack.
//   SynthStart/Device: the device as the program opens it (synthesizer and audio driver on the
//     calling thread, SoundFont in the background) until the SoundFont is in. Counter "open_ms":
//     the part the program waits for. Uses FluidSynth's "file" driver unless TAMBLE_AUDIO_DRIVER
//     names another, so that it runs without sound hardware.
// Run: build/bench/synth_start_bench   (TAMBLE_SOUNDFONT=... picks another SoundFont)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/SoundFontSearch.h"

namespace {

using Clock = std::chrono::steady_clock;

tamble::SystemMidiOptions Options() {
  tamble::SystemMidiOptions o = tamble::SystemMidiOptions::FromEnvironment();
  o.executable_folder.clear();
  return o;
}

void Offline(benchmark::State& state) {
  const std::string soundfont = tamble::FindSoundFont(Options());
  if (soundfont.empty()) {
    state.SkipWithError("no SoundFont found");
    return;
  }
  constexpr int kBlock = 64;
  std::vector<float> left(kBlock), right(kBlock);
  double attack_frames = 0;
  for (auto _ : state) {
    tamble::FluidSynthEngine engine;
    engine.LoadSoundFont(soundfont);
    engine.Play(0x00643C90);  // note on, channel 0, note 60, velocity 100
    int frames = 0;
    for (bool audible = false; !audible && frames < tamble::kSynthSampleRate; frames += kBlock) {
      engine.Render(kBlock, left.data(), right.data());
      for (float s : left) audible = audible || std::fabs(s) > 1e-4f;
    }
    attack_frames += frames;
  }
  state.counters["attack_ms"] = benchmark::Counter(
      attack_frames * 1000.0 / tamble::kSynthSampleRate, benchmark::Counter::kAvgIterations);
  state.SetLabel(soundfont);
}

void Device(benchmark::State& state) {
  tamble::SystemMidiOptions o = Options();
  if (o.audio_driver.empty()) {
    o.audio_driver = "file";
    const char* tmp = std::getenv("TMPDIR");
    o.audio_file = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-synth-start-bench.wav";
  }
  double open_ms = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::unique_ptr<tamble::MidiOutput> out;
    if (tamble::FluidSynthOutput::Open(o, &out) != tamble::kMidiOk) {
      state.SkipWithError("the built-in synthesizer did not open (no SoundFont or audio driver)");
      break;
    }
    open_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    static_cast<tamble::FluidSynthOutput&>(*out).WaitLoaded(std::chrono::seconds(30));
  }
  state.counters["open_ms"] = benchmark::Counter(open_ms, benchmark::Counter::kAvgIterations);
  if (!o.audio_file.empty()) std::remove(o.audio_file.c_str());
}

BENCHMARK(Offline)->Name("SynthStart/Offline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Device)->Name("SynthStart/Device")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
