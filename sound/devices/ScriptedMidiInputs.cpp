/*
 * Plays the part of the system's MIDI inputs, with Feed as the source of messages. A set receiver_
 * is what marks an input as open: OpenInput stores it, Feed calls it on the caller's own thread,
 * and destroying the ScriptedInput clears it so that another can open.
 */
#include "sound/devices/ScriptedMidiInputs.h"

#include <algorithm>

namespace tamble {

class ScriptedInput : public MidiInput {
 public:
  explicit ScriptedInput(ScriptedMidiInputs& inputs) : inputs_(inputs) {}
  ~ScriptedInput() override {
    inputs_.receiver_ = nullptr;
    inputs_.open_name_.clear();
  }

 private:
  ScriptedMidiInputs& inputs_;
};

int ScriptedMidiInputs::OpenInput(const std::string& name, MidiReceiver receiver,
                                  std::unique_ptr<MidiInput>* out) {
  out->reset();
  if (std::find(input_names.begin(), input_names.end(), name) == input_names.end()) {
    return kMidiBadDeviceId;
  }
  if (refuse_open.count(name) != 0 || receiver_) return kMidiAllocated;
  receiver_ = std::move(receiver);
  open_name_ = name;
  // Reached by successful opens only; refused attempts leave no trace here.
  opened.push_back(name);
  out->reset(new ScriptedInput(*this));
  return kMidiOk;
}

bool ScriptedMidiInputs::Feed(const std::vector<uint8_t>& bytes) {
  if (!receiver_ || bytes.empty()) return false;
  receiver_(bytes.data(), bytes.size());
  return true;
}

}  // namespace tamble
