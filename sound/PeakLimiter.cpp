#include "sound/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace tamble {

namespace {

// The next place of a ring of `size` after `at` (without a division, which would cost more than
// all else a quiet frame needs).
int Next(int at, int size) { return at + 1 == size ? 0 : at + 1; }

// The place `i` after `head` in a ring of `size` (head < size, i <= size).
size_t Slot(int head, int i, int size) {
  const int at = head + i;
  return static_cast<size_t>(at >= size ? at - size : at);
}

// The oversampled reading: 8 points per frame, the 7 between two frames interpolated from kTaps
// frames around them with a windowed sinc (a Kaiser window). It reads the peaks between samples
// within about a tenth of a dB even for full-band noise; 4 points from 16 frames (a broadcast
// meter's reading) missed up to a dB of them near the top of the band.
constexpr int kPhases = 8;
constexpr int kTaps = 48;
constexpr int kTapsBefore = kTaps / 2 - 1;  // frames before the interval read; kTaps / 2 after
constexpr double kKaiserBeta = 6.0;
// The reading may still miss a little of a peak between its points: the gain aims that much lower.
constexpr double kReadingMarginDb = 0.2;
// A released gain this close to 1 (0.0001 dB) is 1: the output is then exactly the input again.
constexpr double kUnity = 1.0 - 1e-5;
constexpr double kPi = 3.14159265358979323846;

// The zeroth-order modified Bessel function of the first kind, for the Kaiser window.
double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

double Db(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace

PeakLimiter::PeakLimiter(int sample_rate)
    // The look-ahead must cover at least the frames the oversampled reading waits for.
    : delay_(
          std::max(static_cast<int>(std::lround(kLookAheadMs * sample_rate / 1000.0)), kTaps / 2)),
      window_(std::max(1, delay_ - kTaps / 2 + 1)),
      threshold_(Db(kCeilingDb - kReadingMarginDb)),
      release_(std::exp(-1000.0 / (kReleaseMs * sample_rate))),
      phase_(static_cast<size_t>((kPhases - 1) * kTaps)),
      history_left_(kTaps),
      history_right_(kTaps),
      delay_left_(static_cast<size_t>(std::max(delay_, 1))),
      delay_right_(static_cast<size_t>(std::max(delay_, 1))),
      loudest_(kTaps, true),
      lowest_allowed_(window_, false),
      released_(static_cast<size_t>(window_), 1.0) {
  // Row p - 1 interpolates the point p / kPhases of the way from frame n to frame n + 1 from the
  // frames n - kTapsBefore ... n + kTaps / 2; each row sums to 1, so a constant reads as itself.
  interpolation_bound_ = 0;
  const double half_width = kTaps / 2.0;
  for (int p = 1; p < kPhases; ++p) {
    double* row = &phase_[static_cast<size_t>((p - 1) * kTaps)];
    double sum = 0;
    for (int j = 0; j < kTaps; ++j) {
      const double t = static_cast<double>(j - kTapsBefore) - static_cast<double>(p) / kPhases;
      const double r = t / half_width;
      const double window =
          r * r < 1.0 ? BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / BesselI0(kKaiserBeta)
                      : 0.0;
      row[j] = Sinc(t) * window;
      sum += row[j];
    }
    double magnitude = 0;
    for (int j = 0; j < kTaps; ++j) {
      row[j] /= sum;
      magnitude += std::fabs(row[j]);
    }
    interpolation_bound_ = std::max(interpolation_bound_, magnitude);
  }
  Reset();
}

void PeakLimiter::Reset() {
  std::fill(history_left_.begin(), history_left_.end(), 0.0f);
  std::fill(history_right_.begin(), history_right_.end(), 0.0f);
  std::fill(delay_left_.begin(), delay_left_.end(), 0.0f);
  std::fill(delay_right_.begin(), delay_right_.end(), 0.0f);
  std::fill(released_.begin(), released_.end(), 1.0);
  history_at_ = 0;
  loudest_.Reset();
  delay_at_ = 0;
  lowest_allowed_.Reset();
  released_at_ = 0;
  released_sum_ = window_;
  released_below_one_ = 0;
  release_gain_ = 1.0;
  frame_ = 0;
  lowest_gain_ = 1.0;
}

double PeakLimiter::AllowedGain(double loudest) const {
  // Cheap first: the interpolated points cannot pass the loudest frame around them times the
  // rows' bound, and in most music that already stays under the threshold.
  if (loudest * interpolation_bound_ <= threshold_) return 1.0;

  // The history in order, oldest first (history_at_ is the oldest); the interval read starts
  // kTapsBefore after it.
  double left_frames[kTaps], right_frames[kTaps];
  for (int j = 0; j < kTaps; ++j) {
    const size_t at = Slot(history_at_, j, kTaps);
    left_frames[j] = history_left_[at];
    right_frames[j] = history_right_[at];
  }
  // Each point's sum is formed tap by tap, in tap order; the points' sums are independent, so they
  // go along side by side.
  double left[kPhases - 1] = {}, right[kPhases - 1] = {};
  for (int j = 0; j < kTaps; ++j) {
    for (int p = 0; p < kPhases - 1; ++p) {
      const double c = phase_[static_cast<size_t>(p * kTaps + j)];
      left[p] += c * left_frames[j];
      right[p] += c * right_frames[j];
    }
  }
  double peak = std::max(std::fabs(left_frames[kTapsBefore]), std::fabs(right_frames[kTapsBefore]));
  for (int p = 0; p < kPhases - 1; ++p) {
    peak = std::max({peak, std::fabs(left[p]), std::fabs(right[p])});
  }
  return peak > threshold_ ? threshold_ / peak : 1.0;
}

PeakLimiter::SlidingExtreme::SlidingExtreme(int width, bool highest)
    : width_(width),
      highest_(highest),
      frames_(static_cast<size_t>(width)),
      values_(static_cast<size_t>(width)) {}

void PeakLimiter::SlidingExtreme::Reset() {
  head_ = 0;
  count_ = 0;
}

double PeakLimiter::SlidingExtreme::Add(int64_t frame, double value) {
  auto slot = [this](int i) { return Slot(head_, i, width_); };
  // Values that can no longer be the extreme (not beating the newest) leave from the back...
  while (count_ > 0 &&
         (highest_ ? values_[slot(count_ - 1)] <= value : values_[slot(count_ - 1)] >= value)) {
    --count_;
  }
  // ... and those older than the window from the front.
  if (count_ > 0 && frames_[slot(0)] <= frame - width_) {
    head_ = static_cast<int>(slot(1));
    --count_;
  }
  frames_[slot(count_)] = frame;
  values_[slot(count_)] = value;
  ++count_;
  return values_[slot(0)];
}

void PeakLimiter::Process(float* left, float* right, int frames, int step) {
  for (int i = 0; i < frames; ++i) {
    float& l = left[static_cast<size_t>(i) * static_cast<size_t>(step)];
    float& r = right[static_cast<size_t>(i) * static_cast<size_t>(step)];
    history_left_[static_cast<size_t>(history_at_)] = l;
    history_right_[static_cast<size_t>(history_at_)] = r;
    history_at_ = Next(history_at_, kTaps);
    // The frame's larger magnitude; a NaN sample counts as silence, as no comparison picks it.
    double magnitude = 0.0;
    if (magnitude < std::fabs(static_cast<double>(l)))
      magnitude = std::fabs(static_cast<double>(l));
    if (magnitude < std::fabs(static_cast<double>(r)))
      magnitude = std::fabs(static_cast<double>(r));
    const double loudest = loudest_.Add(frame_, magnitude);

    // The gain the frame about to leave the delay needs is the lowest any frame still in the
    // window allows; it is approached as the average of the released gains of the window, so that
    // it glides down over the look-ahead and reaches that gain before the frame does.
    const double minimum = lowest_allowed_.Add(frame_, AllowedGain(loudest));
    release_gain_ = std::min(minimum, 1.0 - (1.0 - release_gain_) * release_);
    if (release_gain_ > kUnity) release_gain_ = 1.0;
    double& oldest = released_[static_cast<size_t>(released_at_)];
    if (oldest < 1.0) --released_below_one_;
    if (release_gain_ < 1.0) ++released_below_one_;
    released_sum_ += release_gain_ - oldest;
    oldest = release_gain_;
    released_at_ = Next(released_at_, window_);
    double gain = 1.0;
    if (released_below_one_ > 0) {
      gain = released_sum_ / window_;
    } else {
      released_sum_ = window_;  // exact again, whatever rounding the sum gathered
    }
    lowest_gain_ = std::min(lowest_gain_, gain);
    ++frame_;

    // Out goes the frame delay_ frames old, in comes the new one.
    float& delayed_left = delay_left_[static_cast<size_t>(delay_at_)];
    float& delayed_right = delay_right_[static_cast<size_t>(delay_at_)];
    const float out_left = delayed_left;
    const float out_right = delayed_right;
    delayed_left = l;
    delayed_right = r;
    delay_at_ = Next(delay_at_, delay_);
    if (gain == 1.0) {
      l = out_left;
      r = out_right;
    } else {
      l = static_cast<float>(out_left * gain);
      r = static_cast<float>(out_right * gain);
    }
  }
}

}  // namespace tamble
