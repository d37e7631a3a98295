// What an exported file holds, worked out from a capture: it starts one second before the first
// note and ends when the last note ends. Plain C++.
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

  // Each channel's program, volume and bend at the start, with what was set on it before its first
  // note (a program chosen half a second before the channel plays belongs to its start).
  ChannelStates start{};
  // The channels with at least one note; only their messages are kept.
  std::array<bool, MidiPort::kChannels> plays{};
  // The messages from the start on, oldest first, with times in microseconds from the start. Every
  // note ends by a note off (a note on with velocity 0) at or before `length_us`; note offs that
  // end no note, and program, volume and bend messages that change nothing, are left out.
  std::vector<TimedMessage> events;
  // From the start to the end of the last note.
  int64_t length_us = 0;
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

}  // namespace tamble
