// A virtual MIDI output port named "Tamble" that other programs (a DAW, a software synthesizer)
// connect to: on the ALSA sequencer where it runs, else on JACK while a server answers.
#pragma once

#include <vector>

#include "sound/devices/MidiDeviceEntry.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

// The name the device list shows for it.
inline constexpr const char* kVirtualPortName = "仮想MIDIポート (Tamble)";

// Appends the virtual port when ALSA or JACK can carry it now; nothing otherwise.
void ListVirtualMidiPort(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices);

}  // namespace tamble
