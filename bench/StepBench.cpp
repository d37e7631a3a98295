// Step(true) on a ring of N balls with N extra random strings (2N strings in all), in 2D and 3D,
// against the straightforward reference step on the same model. Reports the time per step and the
// ball pairs the repulsion stage accounts for per second (every ordered pair).
#include <benchmark/benchmark.h>

#include <set>
#include <utility>

#include "bench/BenchRing.h"
#include "bench/reference/ReferenceStep.h"
#include "model/HeadlessHost.h"
#include "model/NodeBond.h"
#include "model/Random.h"

namespace {

template <bool kReference>
void Step(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tamble::HeadlessHost host(1920, 1080);
  tamble::NodeBond model(&host);
  model.is3D = state.range(1) != 0;
  tamble::BuildRing(model, n);
  for (auto _ : state) {
    if (kReference) {
      tamble::ReferenceStep(model, true);
    } else {
      model.Step(true);
    }
    benchmark::ClobberMemory();
  }
  const double pairs = static_cast<double>(n) * (n - 1);
  state.counters["pairs/s"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["strings"] = static_cast<double>(model.bonds.size());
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

}  // namespace

BENCHMARK_MAIN();
