// The square root and the division of every unordered ball pair, and nothing else: no differences,
// no pushes, no sums kept. Every pair's push needs both, rounded exactly as IEEE arithmetic rounds
// them, or the sums, and with them the music, change; so no repulsion loop with today's sums can
// run faster than this on the same processor, however it is split over threads.
#pragma once

#include <cstddef>

namespace tamble {

// Lanes the processor can run the floor in: 4 (AVX2) or 8 (AVX-512); false if it cannot here.
bool CanRunRootDivisionFloor(size_t lanes);

// One square root and one division for each of the n * (n - 1) / 2 unordered pairs of n balls, in
// `lanes` lanes, but for the fewer than `lanes` last pairs of each row. Returns a sum of the
// results, so that the work cannot be left out.
double RootDivisionFloor(size_t n, size_t lanes);

}  // namespace tamble
