// The repulsion sums of a step: for every ball, the inverse-square push from every other ball.
// Kept apart from the model so that the quadratic loop can work on flat arrays and be vectorised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tamble {

class HelperThread;

// The fewest balls for which a helper is asked to share the loop: below it, waking the helper and
// the two threads' meetings cost more than half the loop.
constexpr size_t kRepulsionTwoThreadsFrom = 768;

// The loop, with the memory it keeps from one step to the next when it shares its work with a
// helper thread (its tiles, each row's partial sums and each block's progress), so that a step
// allocates nothing.
class RepulsionLoop {
 public:
  RepulsionLoop();
  ~RepulsionLoop();
  RepulsionLoop(const RepulsionLoop&) = delete;
  RepulsionLoop& operator=(const RepulsionLoop&) = delete;

  // For each of the n balls at (x[i], y[i], z[i]) (z is ignored unless `spatial`), writes into
  // (sx[i], sy[i], sz[i]) the sum over every other ball j of u / q, where d = p[j] - p[i],
  // q = |d|^2 * 0.0001 and u = d / |d|; pairs with q not above 0 add nothing.
  // Returns the number of ordered pairs (i, j) whose direction is undefined (|d| not above 0: the
  // balls coincide or a coordinate is not a number); the step draws one random axis for each.
  // With a helper, a large structure's loop runs on two threads. Every sum is formed by the same
  // operations in the same order either way, so the results are the same to the last bit.
  uint64_t Sum(size_t n, const double* x, const double* y, const double* z, bool spatial,
               double* sx, double* sy, double* sz, HelperThread* helper = nullptr);

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// RepulsionLoop::Sum with memory of its own, for a caller that sums once.
uint64_t SumRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                      double* sx, double* sy, double* sz, HelperThread* helper = nullptr);

}  // namespace tamble
