#include "clock/ClockFollower.h"

#include <algorithm>
#include <cstdlib>

#include "clock/Tempo.h"

namespace tamble {

namespace {

constexpr uint8_t kPulse = 0xF8;
constexpr uint8_t kStart = 0xFA;
constexpr uint8_t kContinue = 0xFB;
constexpr uint8_t kStop = 0xFC;
constexpr uint8_t kSongPosition = 0xF2;

}  // namespace

bool ClockFollower::PulsesComing(Clock::time_point now) const {
  return any_pulse_ && now - last_pulse_ < kSilence;
}

void ClockFollower::MeasurePulse(Clock::time_point at) {
  if (any_pulse_ && at - last_pulse_ >= kSilence) {
    // After a silence the pulses start a new measurement: the gap is no interval of theirs.
    pulse_count_ = 0;
    pulse_next_ = 0;
    measured_centi_ = 0;
  }
  any_pulse_ = true;
  last_pulse_ = at;
  pulses_[pulse_next_] = at;
  pulse_next_ = (pulse_next_ + 1) % pulses_.size();
  pulse_count_ = std::min(pulse_count_ + 1, pulses_.size());
  if (pulse_count_ < 2) return;
  const size_t oldest = pulse_count_ < pulses_.size() ? 0 : pulse_next_;
  const auto span =
      std::chrono::duration_cast<std::chrono::nanoseconds>(at - pulses_[oldest]).count();
  if (span <= 0) return;
  // 60 s × 100 / (24 pulses a beat × the mean interval).
  constexpr double kCentiNanoseconds = 60e9 * 100 / kPulsesPerBeat;
  const double mean = static_cast<double>(span) / static_cast<double>(pulse_count_ - 1);
  measured_centi_ = TempoCentiOf(kCentiNanoseconds / mean / 100.0);
  // A move of more than 1% is a new tempo: the steady one follows the measurement until the
  // measured span holds only pulses of the new tempo, and then stays while the jitter comes and
  // goes.
  if (steady_centi_ == 0 || std::abs(measured_centi_ - steady_centi_) * 100 > steady_centi_) {
    settling_ = pulses_.size();
  }
  if (settling_ > 0) {
    --settling_;
    steady_centi_ = measured_centi_;
  }
}

ClockFollower::Reaction ClockFollower::Receive(const uint8_t* bytes, size_t size,
                                               Clock::time_point at) {
  Reaction reaction;
  if (size == 0) return reaction;
  switch (bytes[0]) {
    case kPulse:
      reaction.pass_on = true;
      MeasurePulse(at);
      if (!running_) break;
      if (count_ % kPulsesPerTick == 0) {
        reaction.tick = true;
        reaction.tick_index = count_ / kPulsesPerTick;
      }
      ++count_;
      break;
    case kStart:
      reaction.pass_on = true;
      running_ = true;
      count_ = 0;
      pointer_pulses_ = -1;
      break;
    case kContinue:
      reaction.pass_on = true;
      running_ = true;
      if (pointer_pulses_ >= 0) count_ = pointer_pulses_;
      pointer_pulses_ = -1;
      break;
    case kStop:
      reaction.pass_on = true;
      reaction.hold = running_;
      running_ = false;
      break;
    case kSongPosition:
      if (size < 3) break;
      reaction.pass_on = true;
      // Only while stopped, as MIDI has it: a pointer moves the position Continue starts from.
      if (!running_) {
        pointer_pulses_ =
            (int64_t{bytes[1] & 0x7F} | int64_t{bytes[2] & 0x7F} << 7) * kPulsesPerSixteenth;
      }
      break;
    default: break;
  }
  return reaction;
}

}  // namespace tamble
