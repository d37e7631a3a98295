// The operating system's MIDI output service as the port sees it: a numbered list of output devices
// that can be named and opened, and an open device that takes short messages. Concrete services live
// in sound/devices (the built-in synthesizer, RtMidi's ports, a virtual port, a recorder for tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tamble {

// Result codes, with the values the rest of the program has always used.
enum MidiResult : int {
  kMidiOk = 0,
  kMidiError = 1,          // unspecified failure
  kMidiBadDeviceId = 2,    // no device of that number
  kMidiAllocated = 4,      // the device is in use
  kMidiInvalidHandle = 5,  // nothing is open
};

// The device number that means "the system's default output".
constexpr int kDefaultMidiDevice = -1;

// One open output device.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;
  // Sends one short message packed as status | data1 << 8 | data2 << 16. Returns a MidiResult.
  virtual int Send(uint32_t packed) = 0;
};

// The list of output devices.
class MidiOutService {
 public:
  virtual ~MidiOutService() = default;
  // The number of output devices present.
  virtual unsigned DeviceCount() const = 0;
  // The product name of device `index`. Returns kMidiOk and sets *name, or a failure result.
  virtual int DeviceName(unsigned index, std::string* name) const = 0;
  // Opens device `id` (0 .. DeviceCount() - 1, or kDefaultMidiDevice). Returns kMidiOk and sets
  // *out, or a failure result and leaves *out null.
  virtual int Open(int id, std::unique_ptr<MidiOutput>* out) = 0;
};

// The bytes on the wire of a packed short message: program change, channel pressure, time code and
// song select have one data byte, tune request and real-time messages none, the others two.
// Returns the number of bytes written to `bytes` (1 to 3).
inline int PackedMessageBytes(uint32_t packed, uint8_t bytes[3]) {
  bytes[0] = static_cast<uint8_t>(packed & 0xFF);
  bytes[1] = static_cast<uint8_t>((packed >> 8) & 0xFF);
  bytes[2] = static_cast<uint8_t>((packed >> 16) & 0xFF);
  const uint8_t type = bytes[0] & 0xF0;
  if (type == 0xC0 || type == 0xD0) return 2;
  if (bytes[0] == 0xF1 || bytes[0] == 0xF3) return 2;  // time code quarter frame, song select
  if (bytes[0] >= 0xF4) return 1;                      // tune request and real-time messages
  return 3;
}

}  // namespace tamble
