// The clock's settings as the user chose them: the tempo, sending MIDI clock, the MIDI input and
// following its clock. The main window keeps them (the settings file's [Sound] tempo, clock_out,
// midi_in and clock_in) and hands them to the clock and the input.
#pragma once

#include <string>

#include "clock/Tempo.h"

namespace tamble {

struct ClockSettings {
  int tempo_centi = kDefaultTempoCenti;  // hundredths of a beat per minute
  bool send_clock = false;               // MIDI clock through the chosen output
  // The input's name as the input list shows it (the virtual input by its own, untranslated
  // name); empty for none. Kept while the input is away, so that it is found again once back.
  std::string midi_input;
  bool follow_clock = false;  // tick on the input's clock pulses only
};

}  // namespace tamble
