#include "export/MidiTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "clock/Tempo.h"

namespace tamble {

namespace {

constexpr int kTicksPerBar = 4 * kTicksPerBeat;  // 4/4, as the file's time signature says

double PeriodUs(int tempo_centi) {
  return std::chrono::duration<double, std::micro>(TickPeriod(tempo_centi)).count();
}

int64_t FloorMod(int64_t value, int64_t step) { return ((value % step) + step) % step; }

bool PlayedAtTheDefaultTempo(const std::vector<GridMark>& grid) {
  return std::all_of(grid.begin(), grid.end(),
                     [](const GridMark& m) { return m.tempo_centi == kDefaultTempoCenti; });
}

}  // namespace

int64_t MidiPulseAt(int64_t time_us) {
  return (time_us * kMidiPulsesPerQuarter + kMidiMicrosecondsPerQuarter / 2) /
         kMidiMicrosecondsPerQuarter;
}

MidiTimeline::MidiTimeline(const Performance& performance) {
  const std::vector<GridMark>& grid = performance.grid;
  if (grid.empty() || PlayedAtTheDefaultTempo(grid)) {
    tempos_.push_back({0, kMidiMicrosecondsPerQuarter});
    return;
  }

  // Each mark's place in the file, in ticks. Where the clock's count goes on (a resume, a tempo
  // change, a late wake, a follower's next pulse), the ticks between two marks are what the count
  // says, however long the clock stood still; where it started again (a new Start), the time
  // between them in whole ticks.
  double file_tick = static_cast<double>(grid.front().tick);
  for (size_t i = 0; i < grid.size(); ++i) {
    const GridMark& mark = grid[i];
    if (i > 0) {
      const GridMark& before = grid[i - 1];
      if (mark.tick > before.tick) {
        file_tick += static_cast<double>(mark.tick - before.tick);
      } else {
        const double elapsed =
            static_cast<double>(mark.time_us - before.time_us) / PeriodUs(before.tempo_centi);
        file_tick += std::max(1.0, std::ceil(elapsed - 1e-6));
      }
      segments_.back().end_tick = file_tick;
    }
    segments_.push_back({mark.time_us, file_tick, PeriodUs(mark.tempo_centi),
                         std::numeric_limits<double>::infinity()});
  }

  // The file starts on a bar line of the clock's count, at least a second before the first note.
  const int64_t first_note_us = Performance::kLeadInMicroseconds;
  const double first = FileTick(first_note_us);
  const auto segment = std::upper_bound(segments_.begin(), segments_.end(), first_note_us,
                                        [](int64_t t, const Segment& s) { return t < s.time_us; });
  const size_t at = segment == segments_.begin() ? 0 : segment - segments_.begin() - 1;
  const int64_t count_of_first =
      grid[at].tick + std::llround(FileTick(first_note_us) - segments_[at].file_tick);
  const int64_t lead = static_cast<int64_t>(
      std::ceil(static_cast<double>(Performance::kLeadInMicroseconds) / segments_[at].period_us));
  const int64_t in_bar = FloorMod(count_of_first, kTicksPerBar);
  int64_t origin = std::llround(first) - in_bar;
  while (std::llround(first) - origin < lead) origin -= kTicksPerBar;
  for (Segment& s : segments_) {
    s.file_tick -= static_cast<double>(origin);
    s.end_tick -= static_cast<double>(origin);
  }

  // The tempo at the file's start, then every change the grid made.
  int last = grid.front().tempo_centi;
  tempos_.push_back({0, MicrosecondsPerQuarter(last)});
  for (size_t i = 1; i < grid.size(); ++i) {
    if (grid[i].tempo_centi == last) continue;
    last = grid[i].tempo_centi;
    const int64_t pulse =
        std::max<int64_t>(0, std::llround(segments_[i].file_tick * kMidiPulsesPerTick));
    if (pulse == tempos_.back().pulse) tempos_.pop_back();
    tempos_.push_back({pulse, MicrosecondsPerQuarter(last)});
  }
}

double MidiTimeline::FileTick(int64_t time_us) const {
  auto segment = std::upper_bound(segments_.begin(), segments_.end(), time_us,
                                  [](int64_t t, const Segment& s) { return t < s.time_us; });
  if (segment != segments_.begin()) --segment;
  const double tick =
      segment->file_tick + static_cast<double>(time_us - segment->time_us) / segment->period_us;
  return std::min(tick, segment->end_tick);
}

int64_t MidiTimeline::PulseAt(int64_t time_us) const {
  if (!OnBeatGrid()) return MidiPulseAt(time_us);
  return std::max<int64_t>(0, std::llround(FileTick(time_us) * kMidiPulsesPerTick));
}

}  // namespace tamble
