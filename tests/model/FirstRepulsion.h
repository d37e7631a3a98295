// The repulsion loop as it first ran, on one thread: the yardstick of the tests that check that
// the loop's later forms give the very same sums.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamble::testing {

// SumRepulsion's contract, without a helper.
uint64_t FirstRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                        double* sx, double* sy, double* sz);

}  // namespace tamble::testing
