/*
 * Offers one virtual output and one virtual input, each on the first backend in the preference
 * list that the context reports as answering. Listing only records a closure in the entry; the
 * port itself is opened when that closure is called.
 */
#include "sound/devices/VirtualMidiPort.h"

#include <RtMidi.h>

#include "sound/devices/RtMidiInput.h"
#include "sound/devices/RtMidiOutput.h"
#include "sound/devices/RtMidiPorts.h"

namespace tamble {

namespace {

// Where a virtual port can live, in order of preference.
constexpr RtMidi::Api kVirtualApis[] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK, RtMidi::MACOSX_CORE};

}  // namespace

void ListVirtualMidiPort(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices) {
  for (RtMidi::Api api : kVirtualApis) {
    if (!context.Answers(api, [api] { return RtMidiApiAvailable(api); })) continue;
    MidiDeviceEntry entry;
    entry.name = kVirtualPortName;
    // The backend is captured by value, since the entry outlives this loop.
    entry.open = [api](std::unique_ptr<MidiOutput>* out) {
      return RtMidiOutput::OpenVirtual(api, kMidiClientName, out);
    };
    devices->push_back(std::move(entry));
    // One entry is enough: with ALSA and JACK both answering, only the ALSA port is listed.
    return;
  }
}

void ListVirtualMidiInput(DeviceListContext& context, std::vector<MidiInputEntry>* inputs) {
  for (RtMidi::Api api : kVirtualApis) {
    if (!context.Answers(api, [api] { return RtMidiApiAvailable(api); })) continue;
    MidiInputEntry entry;
    entry.name = kVirtualInputName;
    entry.open = [api](MidiReceiver receiver, std::unique_ptr<MidiInput>* out) {
      return RtMidiInput::OpenVirtual(api, kVirtualInputPort, std::move(receiver), out);
    };
    inputs->push_back(std::move(entry));
    return;
  }
}

}  // namespace tamble
