/*
 * Serves a configurable list of MIDI devices and logs what is done with them. Open checks the
 * requested id, then hands out a RecordingOutput, whose constructor, Send and destructor append
 * timed events to the recorder and keep its open count. Each output holds a plain reference to the
 * recorder, so it must be destroyed first. Messages turns the logged messages back into bytes.
 */
#include "sound/devices/MidiRecorder.h"

namespace tamble {

namespace {

std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

}  // namespace

// Stays outside the unnamed namespace: MidiRecorder's friend declaration names
// tamble::RecordingOutput, and a class in there would be another type without access to
// open_count_.
class RecordingOutput : public MidiOutput {
 public:
  RecordingOutput(MidiRecorder& recorder, int device) : recorder_(recorder), device_(device) {
    ++recorder_.open_count_;
    recorder_.events.push_back({MidiRecorder::Event::kOpen, device_, 0, Now()});
  }
  ~RecordingOutput() override {
    --recorder_.open_count_;
    recorder_.events.push_back({MidiRecorder::Event::kClose, device_, 0, Now()});
  }
  int Send(uint32_t packed) override {
    recorder_.events.push_back({MidiRecorder::Event::kMessage, device_, packed, Now()});
    return kMidiOk;
  }

 private:
  MidiRecorder& recorder_;
  int device_;
};

unsigned MidiRecorder::DeviceCount() const { return static_cast<unsigned>(device_names.size()); }

int MidiRecorder::DeviceName(unsigned index, std::string* name) const {
  if (index >= device_names.size()) return kMidiBadDeviceId;
  if (unnamed.count(index)) return kMidiError;
  *name = device_names[index];
  return kMidiOk;
}

int MidiRecorder::Open(int id, std::unique_ptr<MidiOutput>* out) {
  out->reset();
  // The default device is the first one, when there is one.
  const int device = id == kDefaultMidiDevice ? 0 : id;
  if (device < 0 || device >= static_cast<int>(device_names.size())) return kMidiBadDeviceId;
  if (refuse_open.count(id)) return kMidiAllocated;
  *out = std::make_unique<RecordingOutput>(*this, id);
  return kMidiOk;
}

std::vector<std::vector<uint8_t>> MidiRecorder::Messages() const {
  std::vector<std::vector<uint8_t>> messages;
  for (const Event& e : events) {
    if (e.kind != Event::kMessage) continue;
    uint8_t bytes[3];
    const int n = PackedMessageBytes(e.packed, bytes);
    // Copies n bytes, not the whole buffer, which starts uninitialised.
    messages.emplace_back(bytes, bytes + n);
  }
  return messages;
}

}  // namespace tamble
