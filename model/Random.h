// The one pseudo-random source of the program: the start ring, the zero-length directions, shaking and
// the note choice all draw from it. It is never seeded from the clock, so every run draws the same
// sequence (and, from the same model, plays the same music).
#pragma once

#include <cstdint>
#include <random>

namespace tamble {

class RandomSource {
 public:
  // A fixed seed: the same for every run.
  static constexpr uint32_t kDefaultSeed = 5489u;

  explicit RandomSource(uint32_t seed = kDefaultSeed) : engine_(seed) {}

  // A uniform non-negative integer in 0 .. 2^31 - 1.
  uint32_t Next() { return static_cast<uint32_t>(engine_() >> 1); }

  // random(n): a draw reduced into 0 .. n - 1; 0 (without a draw) when n is 0 or less.
  int Below(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(Next() % static_cast<uint32_t>(n));
  }

  void Seed(uint32_t seed) { engine_.seed(seed); }

  // Copies compare equal when they will draw the same sequence from here on.
  bool operator==(const RandomSource& other) const { return engine_ == other.engine_; }
  bool operator!=(const RandomSource& other) const { return !(*this == other); }

 private:
  std::mt19937 engine_;
};

// The program-wide source. Tests may copy it to predict the next draws, or reseed it.
RandomSource& SharedRandom();

}  // namespace tamble
