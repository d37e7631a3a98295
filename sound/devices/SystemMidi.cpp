#include "sound/devices/SystemMidi.h"

namespace tamble {

namespace {

// No devices yet: every open fails, so the program runs silently.
class NoMidiDevices : public MidiOutService {
 public:
  unsigned GetNumDevs() const override { return 0; }
  int GetDevName(unsigned, std::string*) const override { return kMidiBadDeviceId; }
  int Open(int, std::unique_ptr<MidiOutput>* out) override {
    out->reset();
    return kMidiBadDeviceId;
  }
};

}  // namespace

std::unique_ptr<MidiOutService> CreateSystemMidiOutService() {
  return std::make_unique<NoMidiDevices>();
}

}  // namespace tamble
