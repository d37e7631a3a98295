// The device list of a MIDI output service, for the device tests.
#pragma once

#include <string>
#include <vector>

#include "sound/MidiOutDevice.h"

namespace tamble::testing {

// The names of the service's devices in its order; "<none>" where a name cannot be read.
inline std::vector<std::string> Names(const MidiOutService& service) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < service.DeviceCount(); ++i) {
    std::string name;
    names.push_back(service.DeviceName(i, &name) == kMidiOk ? name : "<none>");
  }
  return names;
}

}  // namespace tamble::testing
