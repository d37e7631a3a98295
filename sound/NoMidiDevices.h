// A MIDI output service without any device: a port on it stays closed and sends nothing, while its
// listener still hears every message. For playing a model where no sound is wanted.
#pragma once

#include "sound/MidiOutDevice.h"

namespace tamble {

class NoMidiDevices : public MidiOutService {
 public:
  unsigned DeviceCount() const override { return 0; }
  int DeviceName(unsigned, std::string*) const override { return kMidiBadDeviceId; }
  int Open(int, std::unique_ptr<MidiOutput>* out) override {
    out->reset();
    return kMidiBadDeviceId;
  }
};

}  // namespace tamble
