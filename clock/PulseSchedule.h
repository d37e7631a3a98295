// When the clock's own thread does what: a tick every period and, while MIDI clock is sent, the two
// clock pulses between ticks, each on an absolute deadline of one grid (pulse k is due at
// anchor + (k - anchor's pulse) × period / 3), so that neither a slow tick nor a late wake pushes
// the ones after it. It also keeps the transport's position, in pulses counted from the last
// Start, and the cue that goes out just before a beat (Start, or a Song Position Pointer and
// Continue after a pause). Plain logic on the times it is given: the clock's thread feeds it the
// steady clock, tests a manual one.
#pragma once

#include <chrono>
#include <cstdint>

#include "clock/Tempo.h"

namespace tamble {

class PulseSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // What goes out just before a beat.
  enum class Cue {
    kNone,
    kStart,     // Start (FA): the beat is pulse 0
    kContinue,  // Song Position Pointer (F2) with `song_position`, then Continue (FB)
  };

  struct Beat {
    Clock::time_point due;  // its place on the grid; after a late wake, when it ran
    int64_t pulse = 0;      // pulses counted from the last Start (0 is the first)
    Cue cue = Cue::kNone;
    int song_position = 0;  // with kContinue: sixteenths from the Start, pulse / 6
    // A tick where a new grid begins: the first after a start or a resume, after a change of
    // period, a cue or a late wake. Between two such ticks every tick lies one period after the
    // one before.
    bool new_grid = false;
    bool late = false;         // woke more than a period after `due`: the grid starts again at it
    Clock::duration period{};  // the period of the grid the beat lies on (after it, for a tick)

    bool IsTick() const { return pulse % kPulsesPerTick == 0; }
    // The tick: for a pulse between ticks, the tick before it.
    int64_t Tick() const { return pulse / kPulsesPerTick; }
  };

  explicit PulseSchedule(Clock::duration period);

  Clock::duration Period() const { return period_; }
  // Whether the pulses between ticks are beats too (else only the ticks are, and a pulse count
  // still moves on by three a tick). From the next beat on.
  void SetPulses(bool on) { pulses_ = on; }
  bool Pulses() const { return pulses_; }
  // The ticks' period from the next tick on; the beats before that tick keep the grid they are
  // on.
  void SetPeriod(Clock::duration period) { pending_period_ = period; }
  // The ticks' period at once, for a schedule that Begin starts again.
  void ChangePeriodNow(Clock::duration period) { period_ = pending_period_ = period; }

  // Starts the grid again at `now` (the clock's thread starting or restarting): the beat due
  // next comes a period after it, or a third of one when it is a pulse between ticks.
  void Begin(Clock::time_point now);
  // The beat due next.
  Beat Next() const;
  // Runs the beat due next, the thread having woken at `now`, and moves on to the one after it.
  // Woken more than a period late, the beat runs at `now` and the grid starts again there: the
  // beats missed meanwhile are dropped, not played in a burst.
  Beat Take(Clock::time_point now);

  // The next tick counts as pulse 0, on the grid's time for it, with Start before it.
  void CueStart();
  // For a pause: the beat due next becomes the first sixteenth at or after the position reached,
  // with its Song Position Pointer and Continue before it; where the position lies beyond what a
  // pointer can tell, the count starts again at 0 with Start. Begin starts the grid again.
  void CueContinue();

 private:
  // The pulse due next, as the beats are: the next tick when pulses are off.
  int64_t NextPulse() const;
  Clock::time_point Due(int64_t pulse) const;
  void Anchor(Clock::time_point at, int64_t pulse);

  Clock::duration period_;
  Clock::duration pending_period_;  // from the next tick on; equal to period_ when none
  bool pulses_ = false;
  int64_t next_ = 0;  // the pulse due next (before rounding up to a tick)
  Clock::time_point anchor_time_{};
  int64_t anchor_pulse_ = 0;
  Cue cue_ = Cue::kStart;  // the first tick ever is pulse 0 of the first Start
  int song_position_ = 0;
  bool grid_changed_ = true;  // reported by the next tick
};

}  // namespace tamble
