/*
 * Turns a running pulse count into deadlines and beats. Each deadline is computed from an anchor,
 * a time paired with the pulse due then, so a new grid is just a new anchor. Take consumes the
 * beat that Next shows, settling any pending cue and period on the way. Nothing here locks, so
 * calls must not overlap.
 */
#include "clock/PulseSchedule.h"

namespace tamble {

namespace {

int64_t RoundUpTo(int64_t value, int64_t step) { return (value + step - 1) / step * step; }

}  // namespace

PulseSchedule::PulseSchedule(Clock::duration period) : period_(period), pending_period_(period) {}

int64_t PulseSchedule::NextPulse() const {
  return pulses_ ? next_ : RoundUpTo(next_, kPulsesPerTick);
}

PulseSchedule::Clock::time_point PulseSchedule::Due(int64_t pulse) const {
  // In nanoseconds, so that a third of a period that is no whole number of them does not drift:
  // the rounding of each pulse is its own, never added up.
  const auto period_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(period_).count();
  const std::chrono::nanoseconds offset((pulse - anchor_pulse_) * period_ns / kPulsesPerTick);
  return anchor_time_ + std::chrono::duration_cast<Clock::duration>(offset);
}

void PulseSchedule::Anchor(Clock::time_point at, int64_t pulse) {
  anchor_time_ = at;
  anchor_pulse_ = pulse;
  grid_changed_ = true;
}

void PulseSchedule::Begin(Clock::time_point now) {
  const int64_t pulse = NextPulse();
  next_ = pulse;
  const bool tick = pulse % kPulsesPerTick == 0;
  Anchor(now + (tick ? period_ : period_ / kPulsesPerTick), pulse);
}

PulseSchedule::Beat PulseSchedule::Next() const {
  Beat beat;
  beat.pulse = NextPulse();
  beat.due = Due(beat.pulse);
  beat.period = period_;
  return beat;
}

PulseSchedule::Beat PulseSchedule::Take(Clock::time_point now) {
  Beat beat = Next();
  // The lateness test comes before the period switch, so it measures against the grid the beat was
  // due on.
  if (now - beat.due > period_) {
    beat.late = true;
    beat.due = now;
    Anchor(now, beat.pulse);
  }
  beat.cue = cue_;
  beat.song_position = song_position_;
  cue_ = Cue::kNone;
  if (beat.IsTick()) {
    if (pending_period_ != period_) {
      period_ = pending_period_;
      // Re-anchoring at this tick keeps the new period from shifting pulses counted from the old
      // anchor.
      Anchor(beat.due, beat.pulse);
    }
    beat.new_grid = grid_changed_;
    // Cleared on ticks only, so a grid begun at a pulse between ticks is still reported by the
    // next tick.
    grid_changed_ = false;
  }
  beat.period = period_;
  next_ = beat.pulse + 1;
  return beat;
}

void PulseSchedule::CueStart() {
  const int64_t tick = RoundUpTo(next_, kPulsesPerTick);
  // Read before Anchor replaces the old grid: with 7 due next, pulse 9's time becomes pulse 0's.
  const Clock::time_point at = Due(tick);
  next_ = 0;
  Anchor(at, 0);
  cue_ = Cue::kStart;
}

void PulseSchedule::CueContinue() {
  // With 7 due next this gives 12, song position 2.
  const int64_t resume = RoundUpTo(next_, kPulsesPerSixteenth);
  if (resume / kPulsesPerSixteenth > kLastSongPosition) {
    next_ = 0;
    cue_ = Cue::kStart;
  } else {
    next_ = resume;
    cue_ = resume == 0 ? Cue::kStart : Cue::kContinue;
    song_position_ = static_cast<int>(resume / kPulsesPerSixteenth);
  }
  grid_changed_ = true;
}

}  // namespace tamble
