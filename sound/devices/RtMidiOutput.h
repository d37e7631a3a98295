// An open RtMidi output (a system port or the virtual port) as the MIDI port's output device.
#pragma once

#include <memory>
#include <string>

#include "sound/MidiOutDevice.h"

class RtMidiOut;

namespace tamble {

class JackSession;

class RtMidiOutput : public MidiOutput {
 public:
  // Which RtMidi API an output uses; the values are RtMidi::Api's.
  using Api = int;

  // Opens the output port named `port_name` (exactly as RtMidi lists it; when the name could not
  // be read, the port at `port_index` instead). kMidiOk and *out set, or a failure result.
  static int OpenPort(Api api, const std::string& port_name, unsigned port_index,
                      std::unique_ptr<MidiOutput>* out);
  // Opens a virtual output port called `port_name` that other programs connect to.
  static int OpenVirtual(Api api, const std::string& port_name, std::unique_ptr<MidiOutput>* out);

  ~RtMidiOutput() override;
  int Send(uint32_t packed) override;

  struct State;

 private:
  explicit RtMidiOutput(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The client and port name Tamble shows to other MIDI programs.
inline constexpr const char* kMidiClientName = "Tamble";

}  // namespace tamble
