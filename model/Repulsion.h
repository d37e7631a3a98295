// The repulsion sums of a step: for every ball, the inverse-square push from every other ball.
// Kept apart from the model so that the quadratic loop can work on flat arrays and be vectorised.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamble {

class HelperThread;

// For each of the n balls at (x[i], y[i], z[i]) (z is ignored unless `spatial`), writes into
// (sx[i], sy[i], sz[i]) the sum over every other ball j of u / q, where d = p[j] - p[i],
// q = |d|^2 * 0.0001 and u = d / |d|; pairs with q not above 0 add nothing.
// Returns the number of ordered pairs (i, j) whose direction is undefined (|d| not above 0: the
// balls coincide or a coordinate is not a number); the step draws one random axis for each.
// With a helper, a large structure's loop runs on two threads. Every sum is formed by the same
// operations in the same order either way, so the results are the same to the last bit.
uint64_t SumRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                      double* sx, double* sy, double* sz, HelperThread* helper = nullptr);

// The fewest balls for which a helper is asked to take half of the loop: below it, waking the
// helper and passing each row over cost more than it saves (measured: at 500 balls two threads
// took 0.8 to 0.9 ms a step against 0.6 to 0.75 on one; at 1,000 they were about even).
constexpr size_t kRepulsionTwoThreadsFrom = 768;

}  // namespace tamble
