// A MIDI output service for tests: it offers a configurable list of devices and records every open,
// message and close it sees, in order, each with the time it came. Like a real device it is not
// made for two threads at once: whoever shares it (a port and its lock) keeps them apart.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sound/MidiOutDevice.h"

namespace tamble {

class MidiRecorder : public MidiOutService {
 public:
  struct Event {
    enum Kind { kOpen, kMessage, kClose } kind;
    int device;                                  // the device the event concerns
    uint32_t packed;                             // the packed message (kMessage only)
    std::chrono::steady_clock::time_point at{};  // when it came
  };

  // One device named "Recorder" unless the test says otherwise.
  MidiRecorder() : device_names{"Recorder"} {}

  std::vector<std::string> device_names;  // the devices offered, in order
  std::set<int> refuse_open;              // device numbers whose Open fails (kMidiAllocated)
  std::set<unsigned> unnamed;             // device indices whose name cannot be read
  std::vector<Event> events;              // everything seen, oldest first

  unsigned DeviceCount() const override;
  int DeviceName(unsigned index, std::string* name) const override;
  int Open(int id, std::unique_ptr<MidiOutput>* out) override;

  // The wire bytes of every message recorded, oldest first.
  std::vector<std::vector<uint8_t>> Messages() const;
  // How many outputs are open now.
  int OpenCount() const { return open_count_; }

 private:
  friend class RecordingOutput;
  int open_count_ = 0;
};

}  // namespace tamble
