// Where the built-in synthesizer finds its General MIDI SoundFont.
#pragma once

#include <string>
#include <vector>

#include "sound/devices/SystemMidi.h"

namespace tamble {

// The system's General MIDI SoundFonts, in order of preference (Debian's names).
std::vector<std::string> SystemSoundFonts();

// The files to try, in order: the one the user named, the .sf2 files beside the executable (by
// name), those in the installed data folder (by name), then the system's.
std::vector<std::string> SoundFontCandidates(const SystemMidiOptions& options);

// The first candidate that is a readable SoundFont file; empty when there is none.
std::string FindSoundFont(const SystemMidiOptions& options);

}  // namespace tamble
