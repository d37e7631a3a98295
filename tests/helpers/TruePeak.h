// Reading sound levels for tests, independently of the limiter's own reading: the largest sample,
// the samples at or beyond full scale, and the true peak, read 16 times oversampled with a long
// windowed sinc (finer than the 4-times reading of broadcast meters). As such meters do, it reads
// between samples only where it has the samples on both sides: not within 32 frames of either end,
// where a sound cut off would read a peak that is no part of it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tamble::testing {

struct Levels {
  double sample_peak = 0;  // the largest magnitude of any sample
  size_t clipped = 0;      // samples of magnitude 1 or more (a 16-bit file holds them as ±32767)
  double true_peak = 0;    // the largest magnitude between the samples too
};

inline double ToDb(double level) { return 20.0 * std::log10(level); }

// The levels of `samples`, `channels` interleaved. `full_scale` counts as clipped (16-bit files
// read back as floats reach 32767 / 32768 at most).
inline Levels LevelsOf(const std::vector<float>& samples, int channels,
                       double full_scale = 32767.0 / 32768.0) {
  constexpr int kOver = 16;
  constexpr int kHalf = 32;  // frames on either side of an interval that the reading uses
  constexpr double kPi = 3.14159265358979323846;
  // The kernel, by phase and tap, Blackman-windowed.
  static const std::vector<double> kernel = [] {
    std::vector<double> k(static_cast<size_t>(kOver * 2 * kHalf));
    for (int p = 0; p < kOver; ++p) {
      double sum = 0;
      for (int j = 0; j < 2 * kHalf; ++j) {
        const double t = (j - (kHalf - 1)) - static_cast<double>(p) / kOver;
        const double sinc = t == 0 ? 1.0 : std::sin(kPi * t) / (kPi * t);
        const double w =
            0.42 + 0.5 * std::cos(kPi * t / kHalf) + 0.08 * std::cos(2 * kPi * t / kHalf);
        k[static_cast<size_t>(p * 2 * kHalf + j)] = std::fabs(t) < kHalf ? sinc * w : 0.0;
        sum += k[static_cast<size_t>(p * 2 * kHalf + j)];
      }
      for (int j = 0; j < 2 * kHalf; ++j) k[static_cast<size_t>(p * 2 * kHalf + j)] /= sum;
    }
    return k;
  }();
  Levels levels;
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  for (float s : samples) {
    const double m = std::fabs(s);
    levels.sample_peak = std::max(levels.sample_peak, m);
    if (m >= full_scale) ++levels.clipped;
  }
  levels.true_peak = levels.sample_peak;
  // Only where the samples around come near the largest one can a peak between them pass it.
  for (int c = 0; c < channels; ++c) {
    auto at = [&](long long f) {
      return static_cast<double>(samples[static_cast<size_t>(f) * channels + c]);
    };
    for (size_t n = kHalf - 1; n + kHalf < frames; ++n) {
      const double ends = std::max(std::fabs(at(static_cast<long long>(n))),
                                   std::fabs(at(static_cast<long long>(n) + 1)));
      if (ends < 0.5 * levels.sample_peak) continue;
      for (int p = 1; p < kOver; ++p) {
        double v = 0;
        for (int j = 0; j < 2 * kHalf; ++j) {
          v += kernel[static_cast<size_t>(p * 2 * kHalf + j)] *
               at(static_cast<long long>(n) + j - (kHalf - 1));
        }
        levels.true_peak = std::max(levels.true_peak, std::fabs(v));
      }
    }
  }
  return levels;
}

}  // namespace tamble::testing
