// The peak limiter: what stays under its ceiling passes sample for sample, only later; whatever
// would pass it comes out with no sample and no peak between samples above -1 dBFS; and once the
// loud part is over the gain comes back to exactly 1.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "sound/PeakLimiter.h"
#include "tests/helpers/TruePeak.h"

namespace tamble {
namespace {

using testing::LevelsOf;
using testing::ToDb;

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// `frames` interleaved stereo frames, sample i of each channel made by `make`(i, channel).
std::vector<float> Stereo(int frames, const std::function<double(int, int)>& make) {
  std::vector<float> samples(static_cast<size_t>(2 * frames));
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) samples[static_cast<size_t>(2 * i + c)] = float(make(i, c));
  }
  return samples;
}

// Runs `samples` through a new limiter in blocks of `block` frames, interleaved or as two buffers.
std::vector<float> Limit(std::vector<float> samples, int block, bool interleaved,
                         double* lowest_gain = nullptr) {
  PeakLimiter limiter(kRate);
  const int frames = static_cast<int>(samples.size() / 2);
  if (interleaved) {
    for (int at = 0; at < frames; at += block) {
      const int n = std::min(block, frames - at);
      limiter.Process(&samples[size_t(2 * at)], &samples[size_t(2 * at + 1)], n, 2);
    }
  } else {
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      left[size_t(i)] = samples[size_t(2 * i)];
      right[size_t(i)] = samples[size_t(2 * i + 1)];
    }
    for (int at = 0; at < frames; at += block) {
      limiter.Process(&left[size_t(at)], &right[size_t(at)], std::min(block, frames - at), 1);
    }
    for (int i = 0; i < frames; ++i) {
      samples[size_t(2 * i)] = left[size_t(i)];
      samples[size_t(2 * i + 1)] = right[size_t(i)];
    }
  }
  if (lowest_gain) *lowest_gain = limiter.LowestGain();
  return samples;
}

TEST(PeakLimiter, LooksAheadFiveMillisecondsAtMost) {
  PeakLimiter limiter(kRate);
  EXPECT_GT(limiter.LatencyFrames(), 0);
  EXPECT_LE(limiter.LatencyFrames(), kRate * 5 / 1000);
}

// Music that stays under the ceiling, up to just under it: the output is the input, bit for bit,
// later by the latency, whatever the blocks.
TEST(PeakLimiter, WhatStaysUnderTheCeilingPassesSampleForSample) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  const double under = std::pow(10.0, -1.6 / 20.0);  // peaks at -1.6 dBFS
  const auto input = Stereo(20000, [&](int i, int c) {
    return under * 0.9 * std::sin(2 * kPi * (220.0 + 110 * c) * i / kRate) + noise(random);
  });
  ASSERT_LT(LevelsOf(input, 2).true_peak, under);
  const int latency = PeakLimiter(kRate).LatencyFrames();
  for (int block : {1, 7, 256, 4096}) {
    for (bool interleaved : {true, false}) {
      double lowest = 0;
      const auto output = Limit(input, block, interleaved, &lowest);
      EXPECT_EQ(lowest, 1.0);
      for (size_t i = 0; i < size_t(2 * latency); ++i) ASSERT_EQ(output[i], 0.0f) << i;
      for (size_t i = size_t(2 * latency); i < output.size(); ++i) {
        ASSERT_EQ(output[i], input[i - size_t(2 * latency)]) << block << " " << i;
      }
    }
  }
}

// Whatever comes in, no sample and no peak between samples comes out above -1 dBFS.
TEST(PeakLimiter, NothingPassesMinusOneDecibelBetweenSamplesEither) {
  std::mt19937 random(11);
  std::normal_distribution<double> gauss(0.0, 1.0);
  struct Case {
    const char* name;
    std::function<double(int, int)> make;
  } cases[] = {
      {"a sine four times full scale",
       [](int i, int) { return 4 * std::sin(2 * kPi * 440 * i / kRate); }},
      // At a quarter of the rate, sampled between its crests: the peaks lie between the samples.
      {"a quarter-rate sine read between its crests",
       [](int i, int) { return 0.99 * std::sin(2 * kPi * 0.25 * i + kPi / 4); }},
      {"a near-Nyquist sine",
       [](int i, int) { return 1.5 * std::sin(2 * kPi * 18000.0 * i / kRate); }},
      {"a square wave on one channel only",
       [](int i, int c) { return c == 0 ? ((i / 50) % 2 ? 2.0 : -2.0) : 0.1; }},
      {"loud noise", [&](int, int) { return 1.5 * gauss(random); }},
      {"a lone spike in silence", [](int i, int) { return i == 10000 ? 30.0 : 0.0; }},
      // A prime number of frames apart, so that they fall at every place of the limiter's window
      // and of the blocks; quieter ones after louder ones, which the window must still see.
      {"spikes at every place of the window",
       [](int i, int c) {
         return i % 97 == 0 ? (c ? -1.0 : 1.0) * (1.2 + (i / 97) % 5 * 0.4) : 0.05;
       }},
      {"a chord that swells past full scale",
       [](int i, int c) {
         const double t = double(i) / kRate;
         double v = 0;
         for (double f : {110.0, 220.0, 277.2, 329.6, 440.0, 554.4})
           v += std::sin(2 * kPi * f * t + c);
         return v * t;  // rises from silence to six times full scale
       }},
  };
  const double ceiling = std::pow(10.0, -1.0 / 20.0);
  for (const Case& c : cases) {
    const auto input = Stereo(48000, c.make);
    ASSERT_GT(LevelsOf(input, 2).true_peak, ceiling) << c.name;
    for (bool interleaved : {true, false}) {
      const auto output = Limit(input, 256, interleaved);
      const auto levels = LevelsOf(output, 2);
      EXPECT_LE(ToDb(levels.true_peak), -1.0) << c.name << ": " << ToDb(levels.true_peak);
      EXPECT_EQ(levels.clipped, 0u) << c.name;
    }
  }
}

// After a loud burst the gain glides back, and reaches exactly 1: the quiet part after it passes
// sample for sample again.
TEST(PeakLimiter, AfterALoudPartTheGainComesBackToExactlyOne) {
  const auto input = Stereo(3 * kRate, [](int i, int) {
    const double loud = i < kRate / 2 ? 3.0 : 0.3;
    return loud * std::sin(2 * kPi * 330 * i / kRate);
  });
  double lowest = 1;
  const auto output = Limit(input, 512, true, &lowest);
  EXPECT_LT(lowest, 0.3);
  const int latency = PeakLimiter(kRate).LatencyFrames();
  // Soon after the burst the gain has risen most of the way ...
  const int quarter_second_later = kRate / 2 + kRate / 4 + latency;
  double swing = 0;
  for (int i = quarter_second_later; i < quarter_second_later + kRate / 100; ++i) {
    swing = std::max(swing, double(std::fabs(output[size_t(2 * i)])));
  }
  EXPECT_GT(swing, 0.25);
  // ... and for the last second it is 1.
  for (size_t i = size_t(2 * 2 * kRate); i < output.size(); ++i) {
    ASSERT_EQ(output[i], input[i - size_t(2 * latency)]) << i;
  }
}

// The gain never jumps: between two frames it changes by no more than the look-ahead lets it.
TEST(PeakLimiter, TheGainGlidesRatherThanJumps) {
  const auto input = Stereo(kRate, [](int i, int) { return i > kRate / 2 ? 0.5 : 0.0; });
  auto spiked = input;
  spiked[size_t(2 * (kRate / 2 + 1000))] = 20.0f;  // one huge sample amid a steady level
  const auto output = Limit(spiked, 64, true);
  const int latency = PeakLimiter(kRate).LatencyFrames();
  double largest_step = 0;
  for (int i = kRate / 2 + latency + 2; i < kRate - 1; ++i) {
    const size_t at = size_t(2 * i + 1);  // the right channel: the steady 0.5
    largest_step = std::max(largest_step, std::fabs(output[at] - output[at - 2]) / 0.5);
  }
  EXPECT_LT(largest_step, 1.0 / 200);
}

}  // namespace
}  // namespace tamble
