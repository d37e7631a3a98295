// One tick, Step(true) and the Draw that publishes its frame, on a ring of N balls with N extra
// random strings (2N strings in all), in 2D and 3D, against the straightforward reference step on
// the same model. Reports the time per step and the ball pairs the repulsion stage accounts for
// per second (every ordered pair). Then the same step playing through a port (no device), with
// and without the capture listening, and the cost of one message through the port with and
// without it.
#include <benchmark/benchmark.h>

#include <set>
#include <utility>

#include "bench/BenchRing.h"
#include "bench/reference/ReferenceStep.h"
#include "model/HeadlessHost.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "sound/NoMidiDevices.h"

namespace {

template <bool kReference>
void Step(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tamble::HeadlessHost host(1920, 1080);
  tamble::Structure model(&host);
  model.is3D = state.range(1) != 0;
  tamble::BuildRing(model, n);
  for (auto _ : state) {
    if (kReference) {
      tamble::ReferenceStep(model, true);
    } else {
      model.Step(true);
      model.Draw();
    }
    benchmark::ClobberMemory();
  }
  const double pairs = static_cast<double>(n) * (n - 1);
  state.counters["pairs/s"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["strings"] = static_cast<double>(model.strings.size());
}

void BM_Step(benchmark::State& state) { Step<false>(state); }
void BM_ReferenceStep(benchmark::State& state) { Step<true>(state); }

BENCHMARK(BM_Step)
    ->ArgNames({"balls", "3D"})
    ->ArgsProduct({{12, 100, 1000, 3000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceStep)
    ->ArgNames({"balls", "3D"})
    ->ArgsProduct({{12, 100, 1000, 3000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A port with no device, the capture listening or not.
struct Port {
  explicit Port(bool capture) : port(none) {
    if (capture) port.SetListener(&listener);
  }
  tamble::MidiCapture listener;
  tamble::NoMidiDevices none;
  tamble::MidiPort port;
};

// The step of the program: pitch bend on, every note going out through the port.
void BM_StepPlaying(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Port port(state.range(1) != 0);
  tamble::HeadlessHost host(1920, 1080);
  tamble::Structure model(&host);
  model.is3D = false;
  model.pitch_bend = 1;
  model.midi_port = &port.port;
  BuildRing(model, n);
  for (auto _ : state) {
    model.Step(true);
    model.Draw();
    benchmark::ClobberMemory();
  }
  state.counters["messages/step"] = benchmark::Counter(
      static_cast<double>(port.listener.MessageCount() + port.listener.DroppedForMemory()),
      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepPlaying)
    ->ArgNames({"balls", "capture"})
    ->ArgsProduct({{12, 100, 1000, 3000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One note on through the port.
void BM_PortNoteOn(benchmark::State& state) {
  Port port(state.range(0) != 0);
  int note = 0;
  for (auto _ : state) {
    port.port.NoteOn(0, note, 100);
    note = (note + 1) & 0x7F;
  }
}
BENCHMARK(BM_PortNoteOn)->ArgName("capture")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
