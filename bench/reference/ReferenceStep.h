// The straightforward host of one simulation step, kept as the yardstick for the real one: every
// ordered pair of balls visited, one UnitVector and one division per pair, records on the heap.
// The benchmarks compare speed against it, the tests compare results.
#pragma once

namespace tamble {

class Structure;

void ReferenceStep(Structure& model, bool full);

}  // namespace tamble
