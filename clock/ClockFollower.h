// Following another program's MIDI clock: which incoming pulses step a tick, and the tempo they come
// at. After Start (FA) the first pulse (F8) steps a tick and every third one after it; Stop (FC)
// holds the simulation; Continue (FB) goes on counting, from the position a Song Position Pointer
// (F2, in sixteenths) gave while stopped, or from where the count stood. Plain logic on the times it
// is given: the clock's thread feeds it what a MIDI input received, tests a table of messages.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tamble {

class ClockFollower {
 public:
  using Clock = std::chrono::steady_clock;

  // Pulses further apart than this mean none are coming: the tempo is forgotten, and a window says
  // it waits. The slowest tempo sends eight a second.
  static constexpr Clock::duration kSilence = std::chrono::seconds(1);

  // What to do about one message.
  struct Reaction {
    bool tick = false;       // step a tick now
    int64_t tick_index = 0;  // its place: pulses from the Start (or the pointer's position) / 3
    bool hold = false;       // the clock stopped: end every sounding note
    // A clock message (pulse, Start, Stop, Continue, Song Position Pointer), which a follower that
    // sends clock itself passes on as it came.
    bool pass_on = false;
  };

  // One message as received at `at`. Anything that is no clock message is left alone.
  Reaction Receive(const uint8_t* bytes, size_t size, Clock::time_point at);

  // Between Start (or Continue) and Stop.
  bool Running() const { return running_; }
  // The tempo the last beat's pulses came at, in hundredths of a beat per minute; 0 until two
  // pulses have come less than kSilence apart.
  int MeasuredTempoCenti() const { return measured_centi_; }
  // The tempo to tell others (a file's tempo events): the measured one, changed only when the
  // measurement moves by more than 1% (and then until it settles), so that the jitter of delivery
  // does not show as tempo changes; 0 while none was measured.
  int SteadyTempoCenti() const { return steady_centi_; }
  // Whether pulses are coming: the last one came less than kSilence before `now`.
  bool PulsesComing(Clock::time_point now) const;

 private:
  void MeasurePulse(Clock::time_point at);

  bool running_ = false;
  int64_t count_ = 0;            // pulses counted since Start, or since the pointer's position
  int64_t pointer_pulses_ = -1;  // the position a pointer gave while stopped, in pulses; -1: none
  // The times of the last pulses, oldest first, for the tempo of the last beat.
  std::array<Clock::time_point, 25> pulses_{};
  size_t pulse_count_ = 0;  // how many of pulses_ hold times (up to its size)
  size_t pulse_next_ = 0;   // where the next time goes
  bool any_pulse_ = false;
  Clock::time_point last_pulse_{};
  int measured_centi_ = 0;
  int steady_centi_ = 0;
  size_t settling_ = 0;  // pulses for which the steady tempo still follows the measured one
};

}  // namespace tamble
