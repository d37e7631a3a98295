// The MIDI output service the program plays through: the built-in synthesizer first, then the
// system's MIDI ports, then a virtual port other programs connect to.
#pragma once

#include <memory>

#include "sound/MidiOutDevice.h"

namespace tamble {

// Builds the device list once; device -1 (the system's default) is the built-in synthesizer.
std::unique_ptr<MidiOutService> CreateSystemMidiOutService();

}  // namespace tamble
