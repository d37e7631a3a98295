// The system's MIDI output ports, as RtMidi finds them: ALSA's, then JACK's (each only while its
// service runs), named with the API in front ("ALSA: …", "JACK: …").
#pragma once

#include <vector>

#include "sound/devices/MidiDeviceEntry.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

// Appends one entry per output port, and records in the context which APIs answered.
void ListRtMidiPorts(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices);

// Appends one entry per input port, ALSA's then JACK's, and records which APIs answered.
void ListRtMidiInputs(DeviceListContext& context, std::vector<MidiInputEntry>* inputs);

// Whether an RtMidi API can be used now: compiled in, and its service answering (the ALSA
// sequencer opens; a JACK server runs). Never starts a service and never prints.
bool RtMidiApiAvailable(int api);

}  // namespace tamble
