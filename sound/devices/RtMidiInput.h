// An open RtMidi input (a system port or the virtual input) as the program's MIDI input: every
// message it receives, clock and transport included, goes to the receiver on RtMidi's own thread.
#pragma once

#include <memory>
#include <string>

#include "sound/MidiInDevice.h"

namespace tamble {

class RtMidiInput : public MidiInput {
 public:
  // Which RtMidi API an input uses; the values are RtMidi::Api's.
  using Api = int;

  // Opens the input port named `port_name`, exactly as RtMidi lists it. kMidiOk and *out set, or
  // a failure result.
  static int OpenPort(Api api, const std::string& port_name, MidiReceiver receiver,
                      std::unique_ptr<MidiInput>* out);
  // Opens a virtual input port called `port_name` that other programs connect to.
  static int OpenVirtual(Api api, const std::string& port_name, MidiReceiver receiver,
                         std::unique_ptr<MidiInput>* out);

  ~RtMidiInput() override;

  struct State;

 private:
  explicit RtMidiInput(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tamble
