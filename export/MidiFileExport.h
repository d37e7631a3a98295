// A performance as a Standard MIDI File, written through libsmf: one track per channel that plays,
// named after its instrument, the first with the tempo. Event times land within a quarter of a
// millisecond of the captured ones.
#pragma once

#include <string>

#include "export/ExportFormat.h"
#include "export/Performance.h"

namespace tamble {

// 120 beats per minute at 960 pulses per beat: a pulse is 0.52 ms, and a tick of the simulation
// (50 ms) is exactly 96 pulses.
constexpr int kMidiPulsesPerQuarter = 960;
constexpr int kMidiMicrosecondsPerQuarter = 500'000;

// The pulse nearest to a time in microseconds.
int64_t MidiPulseAt(int64_t time_us);

// Writes `performance` to `path` all or nothing. Throws ExportError, or ExportCancelled once
// `progress` (may be null) asks for it.
void WriteMidiFile(const Performance& performance, const std::string& path,
                   ExportProgress* progress);

}  // namespace tamble
