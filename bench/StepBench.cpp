// One tick, Step(true) and the Draw that publishes its frame, on a ring of N balls with N extra
// random strings (2N strings in all), in 2D and 3D, on one thread and with the clock's helper
// thread lent (the step takes it where it has been the faster way; BM_RepulsionLoop always takes
// it), against the straightforward reference step on the same model, against the limit kernel
// (the least a repulsion loop in doubles must do, on the same balls) and against the floor of its
// square roots and divisions alone; and the round trip between the two threads. Reports the time
// per step (wall clock: the helper's time is in it, not beside it), the ball pairs the repulsion
// stage accounts for per second and the time per pair (every ordered pair). Then the same step
// playing through a port (no device), with and without the capture listening, and the cost of one
// message through the port with and without it. scripts/step-table turns a run into the README's
// table.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "bench/BenchRing.h"
#include "bench/reference/LimitKernel.h"
#include "bench/reference/ReferenceStep.h"
#include "bench/reference/RootDivisionFloor.h"
#include "clock/StepHelper.h"
#include "model/HeadlessHost.h"
#include "model/Random.h"
#include "model/Repulsion.h"
#include "model/Structure.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "sound/NoMidiDevices.h"

namespace {

// Every ordered pair: what the counters are per.
void CountPairs(benchmark::State& state, int n) {
  const double pairs = static_cast<double>(n) * (n - 1);
  state.counters["pairs/s"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s/pair"] = benchmark::Counter(
      pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <bool kReference>
void Step(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tamble::HeadlessHost host(1920, 1080);
  tamble::Structure model(&host);
  model.is3D = state.range(1) != 0;
  tamble::BuildRing(model, n);
  tamble::StepHelper helper;
  if (state.range(2) == 2) model.LendHelper(&helper);
  for (auto _ : state) {
    if (kReference) {
      tamble::ReferenceStep(model, true);
    } else {
      model.Step(true);
      model.Draw();
    }
    benchmark::ClobberMemory();
  }
  CountPairs(state, n);
  state.counters["strings"] = static_cast<double>(model.strings.size());
}

void BM_Step(benchmark::State& state) { Step<false>(state); }
void BM_ReferenceStep(benchmark::State& state) { Step<true>(state); }

BENCHMARK(BM_Step)
    ->ArgNames({"balls", "3D", "threads"})
    ->ArgsProduct({{12, 100, 500, 1000, 2000, 3000, 5000, 7000, 10000}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ReferenceStep)
    ->ArgNames({"balls", "3D", "threads"})
    ->ArgsProduct({{12, 100, 1000, 3000}, {0, 1}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The balls of the ring that BM_Step steps, as flat arrays.
struct RingArrays {
  explicit RingArrays(int n) : sx(n), sy(n), sz(n) {
    tamble::HeadlessHost host(1920, 1080);
    tamble::Structure model(&host);
    tamble::BuildRing(model, n);
    for (const auto& ball : model.balls) {
      x.push_back(ball->x);
      y.push_back(ball->y);
      z.push_back(ball->z);
    }
  }
  std::vector<double> x, y, z, sx, sy, sz;
};

// The limit kernel on those balls in 3D.
void BM_LimitKernel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RingArrays a(n);
  for (auto _ : state) {
    tamble::LimitRepulsion(a.x.size(), a.x.data(), a.y.data(), a.z.data(), a.sx.data(), a.sy.data(),
                           a.sz.data());
    benchmark::ClobberMemory();
  }
  CountPairs(state, n);
}

// The limit kernel shared by the caller and the clock's helper thread, each summing its pieces
// into sums of its own: the least two threads can take here, if any order of the sums would do.
void BM_TwoThreadLimitKernel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RingArrays a(n);
  std::vector<double> helper_sums(3 * a.x.size());
  tamble::StepHelper helper;
  for (auto _ : state) {
    tamble::LimitRepulsionOnTwoThreads(a.x.size(), a.x.data(), a.y.data(), a.z.data(), a.sx.data(),
                                       a.sy.data(), a.sz.data(), helper_sums.data(), helper);
    benchmark::ClobberMemory();
  }
  CountPairs(state, n);
}
BENCHMARK(BM_TwoThreadLimitKernel)
    ->ArgNames({"balls", "3D"})
    ->ArgsProduct({{3000, 10000}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The step's repulsion loop alone on the same balls in 3D, on one thread or two.
void BM_RepulsionLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RingArrays a(n);
  tamble::StepHelper helper;
  tamble::HelperThread* lent = state.range(2) == 2 ? &helper : nullptr;
  tamble::RepulsionLoop loop;
  for (auto _ : state) {
    loop.Sum(a.x.size(), a.x.data(), a.y.data(), a.z.data(), true, a.sx.data(), a.sy.data(),
             a.sz.data(), lent);
    benchmark::ClobberMemory();
  }
  CountPairs(state, n);
}
BENCHMARK(BM_RepulsionLoop)
    ->ArgNames({"balls", "3D", "threads"})
    ->ArgsProduct({{500, 1000, 2000, 3000, 5000, 7000, 10000}, {1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_LimitKernel)
    ->ArgNames({"balls", "3D"})
    ->ArgsProduct({{500, 1000, 2000, 3000, 5000, 7000, 10000}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The floor under any loop with today's sums: a square root and a division for every unordered
// pair, in four lanes (AVX2) and in eight (AVX-512). Half of it is the least two cores can take.
void BM_RootDivisionFloor(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto lanes = static_cast<size_t>(state.range(1));
  if (!tamble::CanRunRootDivisionFloor(lanes)) {
    state.SkipWithError("this processor has no such lanes");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(tamble::RootDivisionFloor(n, lanes));
  CountPairs(state, static_cast<int>(n));
}
BENCHMARK(BM_RootDivisionFloor)
    ->ArgNames({"balls", "lanes"})
    ->ArgsProduct({{3000, 10000}, {4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The time two threads take to see each other's writes: a count passed back and forth between the
// caller and the clock's helper thread, per round trip. The two-thread repulsion loop meets about
// once a tile, so what it gains on a machine depends on this; on a virtual machine it changes with
// where the host puts the two processors (seen on one: from about 120 to over 1,000 ns).
struct PingPong {
  std::atomic<uint64_t> count{0};
  std::atomic<bool> stop{false};
  // The helper's side: answers each odd count with the next one, until told to stop.
  static void Answer(void* self) {
    auto* p = static_cast<PingPong*>(self);
    while (!p->stop.load(std::memory_order_relaxed)) {
      const uint64_t c = p->count.load(std::memory_order_acquire);
      if (c % 2 == 1) p->count.store(c + 1, std::memory_order_release);
    }
  }
};

void BM_RoundTrip(benchmark::State& state) {
  tamble::StepHelper helper;
  PingPong p;
  helper.Start(&PingPong::Answer, &p);
  uint64_t c = 0;
  for (auto _ : state) {
    p.count.store(++c, std::memory_order_release);
    while (p.count.load(std::memory_order_acquire) == c) {
    }
    ++c;
  }
  p.stop.store(true, std::memory_order_relaxed);
  helper.Finish();
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kNanosecond)->UseRealTime();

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
