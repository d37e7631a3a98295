// The model the model benchmarks run on: a ring of N balls spread over a full-HD window at random
// depths, with N more strings between random pairs (2N strings in all).
#pragma once

#include "model/NodeBond.h"
#include "model/Random.h"

namespace tamble {

inline void BuildRing(NodeBond& model, int n) {
  RandomSource random(1234);
  for (int i = 0; i < n; ++i) {
    model.AddNode(10 + random.Below(1900), 10 + random.Below(1060), random.Below(1000));
  }
  for (int i = 0; i < n; ++i) model.JoinNodes(i, (i + 1) % n);
  // N more strings between distinct pairs not joined yet.
  const size_t want = model.bonds.size() + static_cast<size_t>(n);
  while (n > 2 && model.bonds.size() < want) model.JoinNodes(random.Below(n), random.Below(n));
}

}  // namespace tamble
