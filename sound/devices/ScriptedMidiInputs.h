// A MIDI input service for tests: a configurable list of inputs, of which one at a time may be
// open; the test feeds the open input messages as if it had received them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sound/MidiInDevice.h"

namespace tamble {

class ScriptedMidiInputs : public MidiInService {
 public:
  std::vector<std::string> input_names{"Clock source"};  // the inputs offered, in order
  std::set<std::string> refuse_open;                     // names whose opening fails
  std::vector<std::string> opened;                       // every name opened, in order

  std::vector<std::string> InputNames() override { return input_names; }
  int OpenInput(const std::string& name, MidiReceiver receiver,
                std::unique_ptr<MidiInput>* out) override;

  // Hands `bytes` to the open input's receiver, as its thread would; false when none is open.
  bool Feed(const std::vector<uint8_t>& bytes);
  // The name of the open input; empty when none is.
  const std::string& OpenName() const { return open_name_; }

 private:
  friend class ScriptedInput;
  MidiReceiver receiver_;
  std::string open_name_;
};

}  // namespace tamble
