// The least that any repulsion loop in doubles has to do, as a yardstick for the real one's speed.
#pragma once

#include <cstddef>

#include "model/HelperThread.h"

namespace tamble {

// For each unordered pair of the n balls in 3D once: the difference, its squared length, one
// square root and one division, and both balls pushed. Branch-free, on flat arrays, in eight lanes
// like the real loop, but without its guard for coincident balls and its count of undefined pairs.
// Writes (sx, sy, sz) as SumRepulsion does for balls that never coincide. Only in 3D, the case the
// step is measured against: in 2D the compiler vectorises this loop across blocks, and slower than
// the real one, which would make no yardstick.
void LimitRepulsion(size_t n, const double* x, const double* y, const double* z, double* sx,
                    double* sy, double* sz);

// The same pairs on two threads, the caller's and the helper's, sharing the rows in pieces and each
// summing into sums of its own (`helper_sums`: 3 * n), added together at the end: what two cores
// take when no sum has to wait for the other thread and no sum travels between them until the
// end. Its sums differ from LimitRepulsion's in their last bits, for they are added in
// another order; so no loop that keeps today's sums can be as fast.
void LimitRepulsionOnTwoThreads(size_t n, const double* x, const double* y, const double* z,
                                double* sx, double* sy, double* sz, double* helper_sums,
                                HelperThread& helper);

}  // namespace tamble
