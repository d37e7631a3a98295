// A look-ahead peak limiter for the built-in synthesizer's stereo output, live and offline: a busy
// model sounds many loud notes at once, and their sum would pass full scale and clip. The limiter
// keeps every sample, and the peaks between samples (the true peak, read 8 times oversampled), at
// or under its ceiling by lowering the gain of both channels together just
// before a peak and letting it back up slowly afterwards.
//
// While no peak reaches the ceiling its gain is exactly 1: the output is then the input, sample for
// sample, only later by LatencyFrames(). Plain C++; processing allocates nothing, so it may run in
// an audio callback.
#pragma once

#include <cstdint>
#include <vector>

namespace tamble {

class PeakLimiter {
 public:
  // The highest true peak the output reaches, in dB below full scale.
  static constexpr double kCeilingDb = -1.0;
  // How far ahead the limiter looks: the output is this much later than the input.
  static constexpr double kLookAheadMs = 5.0;
  // How fast the gain comes back after a peak: it closes (1 / e) of its distance to 1 in this time.
  static constexpr double kReleaseMs = 100.0;

  // For audio at `sample_rate` frames per second.
  explicit PeakLimiter(int sample_rate);

  // By how many frames the output lags the input.
  int LatencyFrames() const { return delay_; }

  // Limits `frames` frames in place: left[i * step] and right[i * step] are frame i's samples
  // (step 1 for two buffers of their own, 2 for one interleaved buffer with right = left + 1).
  void Process(float* left, float* right, int frames, int step);

  // Back to the state of a new limiter: silence in its delay, a gain of 1.
  void Reset();

  // The lowest gain applied since construction or the last Reset; 1 when it never limited.
  double LowestGain() const { return lowest_gain_; }

 private:
  // The gain the peaks around the newest detected frame allow: 1, or less when they pass the
  // ceiling. `loudest` is the largest magnitude among the frames of the history.
  double AllowedGain(double loudest) const;

  // The highest (or the lowest) of the values given for the last `width` frames, kept as a ring of
  // (frame, value) pairs in which each value beats every later one: a frame costs a comparison or
  // two, not a scan of the window.
  class SlidingExtreme {
   public:
    SlidingExtreme(int width, bool highest);
    void Reset();
    // Adds frame `frame`'s value; returns the extreme over frames frame - width + 1 ... frame.
    double Add(int64_t frame, double value);

   private:
    int width_;
    bool highest_;
    std::vector<int64_t> frames_;
    std::vector<double> values_;
    int head_ = 0, count_ = 0;
  };

  int delay_;                   // frames between input and output
  int window_;                  // frames of the sliding minimum and of the gain's averaging
  double threshold_;            // linear, the ceiling with a margin for the oversampled reading
  double release_;              // per frame: what is left of the distance to a gain of 1
  std::vector<double> phase_;   // kPhases - 1 rows of kTaps interpolation coefficients
  double interpolation_bound_;  // the largest sum of magnitudes of a row: bounds a true peak

  // The input's last kTaps frames, for the oversampled reading (ring buffers).
  std::vector<float> history_left_, history_right_;
  int history_at_ = 0;
  // The input delayed by delay_ frames (ring buffers).
  std::vector<float> delay_left_, delay_right_;
  int delay_at_ = 0;
  // The history's loudest sample, and the lowest allowed gain of the window.
  SlidingExtreme loudest_;
  SlidingExtreme lowest_allowed_;
  // The released gains of the last window_ frames (a ring), their sum and how many are below 1.
  std::vector<double> released_;
  int released_at_ = 0;
  double released_sum_ = 0;
  int released_below_one_ = 0;
  double release_gain_ = 1.0;  // the last released gain
  int64_t frame_ = 0;          // input frames so far
  double lowest_gain_ = 1.0;
};

}  // namespace tamble
