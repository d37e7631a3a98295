// Where a performance's times fall in a MIDI file of 960 pulses a quarter note.
//
// Played at the default tempo throughout, a file is written as it always was: 120 beats per
// minute, one tempo event, and each message at the pulse nearest its time (a 50 ms tick is 96
// pulses). Played at any other tempo, or following another clock, the file follows the clock's
// beat grid instead: a tick is a thirty-second note, 120 pulses; the file starts on a bar line of
// the clock's own count (4/4), a second or more before the first note; each tempo the grid had
// is a tempo event where the grid took it; and the time the clock stood still (a pause) takes no
// room, as in a sequencer that followed the clock. Every tick then lies exactly on the grid.
#pragma once

#include <cstdint>
#include <vector>

#include "export/Performance.h"

namespace tamble {

constexpr int kMidiPulsesPerQuarter = 960;
// The tempo of a file at the default tempo: 120 beats per minute.
constexpr int kMidiMicrosecondsPerQuarter = 500'000;
// A tick, a thirty-second note, on the beat grid.
constexpr int kMidiPulsesPerTick = kMidiPulsesPerQuarter / 8;

class MidiTimeline {
 public:
  struct TempoEvent {
    int64_t pulse;
    int microseconds_per_quarter;
  };

  explicit MidiTimeline(const Performance& performance);

  // Whether the file follows the beat grid (else it is timed as files always were).
  bool OnBeatGrid() const { return !segments_.empty(); }
  // The pulse of a time from the performance's start; never below 0, never going back.
  int64_t PulseAt(int64_t time_us) const;
  // The tempo events, the first at pulse 0, in order.
  const std::vector<TempoEvent>& Tempos() const { return tempos_; }

 private:
  // A stretch of the grid: from a mark to the next one, ticks one period apart.
  struct Segment {
    int64_t time_us;   // the mark's time, from the performance's start
    double file_tick;  // its place in the file, in ticks from the file's start
    double period_us;  // the grid's period
    double end_tick;   // where the next segment starts in the file (infinity for the last)
  };
  double FileTick(int64_t time_us) const;

  std::vector<Segment> segments_;
  std::vector<TempoEvent> tempos_;
};

// The pulse nearest to a time in microseconds, at 120 beats per minute.
int64_t MidiPulseAt(int64_t time_us);

}  // namespace tamble
