// The musical time the clock keeps: a tick is a thirty-second note, eight to a beat; a beat is 24
// MIDI clock pulses, three to a tick. The tempo is counted in hundredths of a beat per minute, so
// that the two decimals the user sets are kept exactly; 150 beats per minute is the 50 ms tick
// the simulation has always had.
#pragma once

#include <chrono>
#include <cstdint>

namespace tamble {

constexpr int kTicksPerBeat = 8;
constexpr int kPulsesPerTick = 3;
constexpr int kPulsesPerBeat = kTicksPerBeat * kPulsesPerTick;  // 24, MIDI clock's own
// A Song Position Pointer counts sixteenth notes: two ticks, six pulses.
constexpr int kPulsesPerSixteenth = 6;
// The largest position a Song Position Pointer can carry (14 bits).
constexpr int kLastSongPosition = 16383;

// Tempos in hundredths of a beat per minute.
constexpr int kDefaultTempoCenti = 15000;
constexpr int kLowestTempoCenti = 2000;
constexpr int kHighestTempoCenti = 30000;

// The tempo in hundredths nearest to `bpm`, brought within the range; the default for a value
// that is not a number.
int TempoCentiOf(double bpm);
// The tempo as beats per minute.
inline double TempoBpm(int tempo_centi) { return tempo_centi / 100.0; }

// The time from one tick to the next at a tempo: 60 / (bpm × 8) s, to the nanosecond
// (750,000,000,000 ns / hundredths; 50 ms exactly at 150).
std::chrono::nanoseconds TickPeriod(int tempo_centi);
// The tempo whose tick period TickPeriod gives (the exact inverse within the range).
int TempoCentiOfPeriod(std::chrono::nanoseconds period);

// Microseconds per quarter note at a tempo, as a MIDI file's tempo event holds it (nearest).
int MicrosecondsPerQuarter(int tempo_centi);

}  // namespace tamble
