// What an exported file holds, worked out from a capture: from the menu, it starts one second
// before the first note and ends when the last note ends; a render's is a fixed stretch of time.
// Plain C++.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sound/MidiCapture.h"

namespace tamble {

struct Performance {
  // The silence before the first note.
  static constexpr int64_t kLeadInMicroseconds = 1'000'000;
  // How long a sound file usually goes on after the last note has ended: notes and reverb fade out.
  static constexpr int64_t kReleaseMicroseconds = 2'000'000;

  // Each channel's program, volume and bend at the start, with what was set on it before its first
  // note (a program chosen half a second before the channel plays belongs to its start).
  ChannelStates start{};
  // The channels with at least one note; only their messages are kept.
  std::array<bool, MidiPort::kChannels> plays{};
  // The messages from the start on, oldest first, with times in microseconds from the start. Every
  // note ends by a note off (a note on with velocity 0) at or before `length_us`; note offs that
  // end no note, and program, volume and bend messages that change nothing, are left out.
  std::vector<TimedMessage> events;
  // From the start to the end of the last note (or of the stretch of time asked for).
  int64_t length_us = 0;
  // How long a sound file goes on after `length_us`; 0 ends it there, as a MIDI file ends.
  int64_t tail_us = kReleaseMicroseconds;
  // The start on the capture's clock.
  int64_t start_on_capture_clock_us = 0;
  // How many notes there are.
  size_t notes = 0;
  // Where the clock's beat grid began anew, with times from the start: the mark in effect at the
  // start and every later one up to the end. Empty when the capture has none.
  std::vector<GridMark> grid;
};

// The performance in a capture. A note still sounding when the snapshot was taken ends then.
// Nothing when the capture holds no note.
std::optional<Performance> PerformanceFrom(const CaptureSnapshot& snapshot);

// A stretch of a capture's time: from `start_us` on its clock, `length_us` long.
struct PerformanceSpan {
  int64_t start_us = 0;
  int64_t length_us = 0;
};

// What a capture played within `span`, exactly as long as the span with no tail: what was set
// before it is how the channels start, a note sounding at its end ends there, and nothing after it
// is kept. Nothing when no note starts within it.
std::optional<Performance> PerformanceFrom(const CaptureSnapshot& snapshot,
                                           const PerformanceSpan& span);

}  // namespace tamble
