// The operating system's MIDI inputs as the program sees them: a list of inputs by name, and an
// open input that hands every message it receives to a receiver on a thread of its own. One input
// is open at a time. Concrete services live in sound/devices (RtMidi's ports and a virtual input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/MidiOutDevice.h"

namespace tamble {

// Gets every message an open input receives, on the input's own thread (for JACK, inside its
// process cycle): it must neither block nor take a lock, only hand the message on.
using MidiReceiver = std::function<void(const uint8_t* bytes, size_t size)>;

// One open input; it closes when destroyed, after which the receiver is never called again.
class MidiInput {
 public:
  virtual ~MidiInput() = default;
};

// The list of inputs. Asked anew each time, as inputs come and go.
class MidiInService {
 public:
  virtual ~MidiInService() = default;
  // The inputs present now, by the names the sound window lists.
  virtual std::vector<std::string> InputNames() = 0;
  // Opens the input named `name` (as InputNames gives it), handing what it receives to
  // `receiver`, which must outlive the input. kMidiOk and *out set, or a failure result
  // (kMidiBadDeviceId: no input of that name now) and *out null.
  virtual int OpenInput(const std::string& name, MidiReceiver receiver,
                        std::unique_ptr<MidiInput>* out) = 0;
};

// No inputs at all: for tests and for a program that has no MIDI system.
class NoMidiInputs : public MidiInService {
 public:
  std::vector<std::string> InputNames() override { return {}; }
  int OpenInput(const std::string&, MidiReceiver, std::unique_ptr<MidiInput>* out) override {
    out->reset();
    return kMidiBadDeviceId;
  }
};

}  // namespace tamble
