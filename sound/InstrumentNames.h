// The names of the 128 General MIDI programs, as the sound window lists them: entry k names the
// program sent as program change value k.
#pragma once

namespace tamble {

constexpr int kInstrumentCount = 128;
// Each name is ASCII and shorter than 32 bytes.
extern const char* const InstrumentNames[kInstrumentCount];

}  // namespace tamble
