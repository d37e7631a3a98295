// The least that any repulsion loop in doubles has to do, as a yardstick for the real one's speed.
#pragma once

#include <cstddef>

namespace tamble {

// For each unordered pair of the n balls once: the difference, its squared length, one square
// root and one division, and both balls pushed. Branch-free, on flat arrays, in eight lanes like
// the real loop, but without its guard for coincident balls, its count of undefined pairs and its
// fixed order of the last columns. Writes (sx, sy, sz) as SumRepulsion does for balls that never
// coincide.
void LimitRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                    double* sx, double* sy, double* sz);

}  // namespace tamble
