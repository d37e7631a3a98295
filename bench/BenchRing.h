// The model the model benchmarks run on: a ring of N balls spread over a full-HD window at random
// depths, with N more strings between random pairs (2N strings in all).
#pragma once

#include "model/Random.h"
#include "model/Structure.h"

namespace tamble {

inline void BuildRing(Structure& model, int n) {
  RandomSource random(1234);
  for (int i = 0; i < n; ++i) {
    model.AddBall(10 + random.Below(1900), 10 + random.Below(1060), random.Below(1000));
  }
  for (int i = 0; i < n; ++i) model.JoinBalls(i, (i + 1) % n);
  // N more strings between distinct pairs not joined yet.
  const size_t want = model.strings.size() + static_cast<size_t>(n);
  while (n > 2 && model.strings.size() < want) model.JoinBalls(random.Below(n), random.Below(n));
}

}  // namespace tamble
