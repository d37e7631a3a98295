// A virtual MIDI output port named "Tamble" that other programs (a DAW, a software synthesizer)
// connect to, and a virtual input that they send to (a sequencer's clock): on the ALSA sequencer
// where it runs, else on JACK while a server answers.
#pragma once

#include <vector>

#include "sound/devices/MidiDeviceEntry.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

// The name the device list shows for it.
inline constexpr const char* kVirtualPortName = "仮想MIDIポート (Tamble)";

// The name the input list shows for the virtual input, and the port's name other programs see.
inline constexpr const char* kVirtualInputName = "仮想MIDI入力 (Tamble)";
inline constexpr const char* kVirtualInputPort = "Tamble in";

// Appends the virtual port when ALSA or JACK can carry it now; nothing otherwise.
void ListVirtualMidiPort(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices);
// Appends the virtual input the same way: an input port of a client named Tamble.
void ListVirtualMidiInput(DeviceListContext& context, std::vector<MidiInputEntry>* inputs);

}  // namespace tamble
