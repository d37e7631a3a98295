// What the system MIDI service and its device kinds share: one row of the device list as a kind
// hands it over, what the kinds know while the list is built, and the bytes a device may send.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/MidiInDevice.h"
#include "sound/MidiOutDevice.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

struct MidiDeviceEntry {
  std::string name;         // the name the sound dialog shows; empty when it could not be read
  bool is_default = false;  // opened for kDefaultMidiDevice (the first such entry wins)
  // Opens the device: kMidiOk and *out set, or a failure result and *out null. Never throws.
  std::function<int(std::unique_ptr<MidiOutput>* out)> open;
};

// One row of the input list as a kind hands it over.
struct MidiInputEntry {
  std::string name;  // the name the sound window lists and the settings keep
  // Opens the input: kMidiOk and *out set, or a failure result and *out null. Never throws.
  std::function<int(MidiReceiver receiver, std::unique_ptr<MidiInput>* out)> open;
};

// What the device kinds share while the list is built: the options, and which MIDI services
// answered. Each service is asked once, because asking a JACK server costs tens of milliseconds.
class DeviceListContext {
 public:
  explicit DeviceListContext(const SystemMidiOptions& o) : options(o) {}

  const SystemMidiOptions& options;

  // Whether service `api` (an RtMidi::Api) answers: the answer recorded before, else `ask()`.
  bool Answers(int api, const std::function<bool()>& ask) {
    auto it = answers_.find(api);
    if (it == answers_.end()) it = answers_.emplace(api, ask()).first;
    return it->second;
  }
  void Record(int api, bool answers) { answers_[api] = answers; }

 private:
  std::map<int, bool> answers_;
};

// The bytes of a packed short message as a device sends them, or 0 when the message is malformed:
// a first byte that is no status byte, a data byte with its top bit set, or a system-exclusive
// byte (which can't travel in a short message). Real devices drop malformed messages rather than
// pass a corrupt byte stream on, where a stray status byte would change the meaning of what follows.
inline int WireBytes(uint32_t packed, uint8_t bytes[3]) {
  const int n = PackedMessageBytes(packed, bytes);
  if (bytes[0] < 0x80 || bytes[0] == 0xF0 || bytes[0] == 0xF7) return 0;
  for (int i = 1; i < n; ++i) {
    if (bytes[i] >= 0x80) return 0;
  }
  return n;
}

}  // namespace tamble
