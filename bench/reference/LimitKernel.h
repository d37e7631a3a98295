// The least that any repulsion loop in doubles has to do, as a yardstick for the real one's speed.
#pragma once

#include <cstddef>

namespace tamble {

// For each unordered pair of the n balls in 3D once: the difference, its squared length, one
// square root and one division, and both balls pushed. Branch-free, on flat arrays, in eight lanes
// like the real loop, but without its guard for coincident balls and its count of undefined pairs.
// Writes (sx, sy, sz) as SumRepulsion does for balls that never coincide. Only in 3D, the case the
// step is measured against: in 2D the compiler vectorises this loop across blocks, and slower than
// the real one, which would make no yardstick.
void LimitRepulsion(size_t n, const double* x, const double* y, const double* z, double* sx,
                    double* sy, double* sz);

}  // namespace tamble
