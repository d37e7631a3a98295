// What one undo step costs on the benchmarks' ring of N balls and 2N strings (BenchRing.h): taking a
// snapshot (twice per edit: before and after), putting one back (every undo and redo), and the
// memory of the history at its limit of 100 steps, two snapshots each.
#include <benchmark/benchmark.h>

#include "bench/BenchRing.h"
#include "model/HeadlessHost.h"
#include "model/Structure.h"

namespace {

constexpr int kSteps = 100;  // the history's limit

void Counters(benchmark::State& state, const tamble::Structure& model) {
  const double bytes = static_cast<double>(model.TakeSnapshot().Bytes());
  state.counters["strings"] = static_cast<double>(model.strings.size());
  state.counters["snapshot_KiB"] = bytes / 1024;
  state.counters["history_MiB"] = 2 * kSteps * bytes / (1024 * 1024);
}

void BM_TakeSnapshot(benchmark::State& state) {
  tamble::HeadlessHost host(1920, 1080);
  tamble::Structure model(&host);
  tamble::BuildRing(model, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tamble::ModelSnapshot snapshot = model.TakeSnapshot();
    benchmark::DoNotOptimize(snapshot.balls.data());
  }
  Counters(state, model);
}

void BM_Restore(benchmark::State& state) {
  tamble::HeadlessHost host(1920, 1080);
  tamble::Structure model(&host);
  model.surface = &host;
  tamble::BuildRing(model, static_cast<int>(state.range(0)));
  const tamble::ModelSnapshot snapshot = model.TakeSnapshot();
  for (auto _ : state) {
    model.Restore(snapshot);
    benchmark::ClobberMemory();
  }
  Counters(state, model);
}

BENCHMARK(BM_TakeSnapshot)
    ->ArgName("balls")
    ->Arg(12)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Restore)
    ->ArgName("balls")
    ->Arg(12)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
