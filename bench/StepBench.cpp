// Step(true) on a ring of N balls with N extra random strings (2N strings in all), in 2D and 3D,
// against the straightforward reference step on the same model. Reports the time per step and the
// ball pairs the repulsion stage accounts for per second (every ordered pair).
#include <benchmark/benchmark.h>

#include <set>
#include <utility>

#include "bench/reference/ReferenceStep.h"
#include "model/HeadlessHost.h"
#include "model/NodeBond.h"
#include "model/Random.h"

namespace {

void BuildRing(tamble::NodeBond& model, int n) {
  tamble::RandomSource random(1234);
  for (int i = 0; i < n; ++i) {
    model.AddNode(10 + random.Below(1900), 10 + random.Below(1060), random.Below(1000));
  }
  for (int i = 0; i < n; ++i) model.JoinNodes(i, (i + 1) % n);
  // N more strings between distinct pairs not joined yet.
  const size_t want = model.bonds.size() + static_cast<size_t>(n);
  while (n > 2 && model.bonds.size() < want) model.JoinNodes(random.Below(n), random.Below(n));
}

template <bool kReference>
void Step(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tamble::HeadlessHost host(1920, 1080);
  tamble::NodeBond model(&host);
  model.is3D = state.range(1) != 0;
  BuildRing(model, n);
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
