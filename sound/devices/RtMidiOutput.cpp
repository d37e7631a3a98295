#include "sound/devices/RtMidiOutput.h"

#include <RtMidi.h>

#include <chrono>

#include "sound/devices/JackServer.h"
#include "sound/devices/MidiDeviceEntry.h"
#include "sound/devices/QuietAudio.h"

namespace tamble {

struct RtMidiOutput::State {
  std::unique_ptr<RtMidiOut> out;
  std::shared_ptr<JackSession> jack;  // set for JACK outputs only
  bool failed = false;                // RtMidi reported an error since it was last cleared
};

namespace {

// With its own error callback RtMidi neither prints nor throws; the call that failed is told by
// the flag.
void OnRtMidiError(RtMidiError::Type, const std::string& text, void* user) {
  static_cast<RtMidiOutput::State*>(user)->failed = true;
  SoundDebugLog("RtMidi", text.c_str());
}

// Makes the RtMidi output of an API, or returns a failure result. A JACK output is made only while
// a server answers (see JackServer.h).
int MakeState(RtMidiOutput::Api api, std::unique_ptr<RtMidiOutput::State>* state) {
  QuietAudioLibraries();
  auto s = std::make_unique<RtMidiOutput::State>();
  if (api == RtMidi::UNIX_JACK) {
    s->jack = JackSession::Connect();
    if (!s->jack) return kMidiError;
  }
  try {
    CerrSilencer quiet;  // the constructor prints before it throws (no ALSA sequencer, say)
    s->out = std::make_unique<RtMidiOut>(static_cast<RtMidi::Api>(api), kMidiClientName);
  } catch (const RtMidiError&) {
    return kMidiError;
  }
  s->out->setErrorCallback(OnRtMidiError, s.get());
  *state = std::move(s);
  return kMidiOk;
}

}  // namespace

int RtMidiOutput::OpenPort(Api api, const std::string& port_name, unsigned port_index,
                           std::unique_ptr<MidiOutput>* out) {
  out->reset();
  std::unique_ptr<State> s;
  if (const int result = MakeState(api, &s); result != kMidiOk) return result;
  // The list was made when the program started; ports may have come and gone since, so the port is
  // found again by its name.
  const unsigned count = s->out->getPortCount();
  unsigned index = count;
  if (port_name.empty()) {
    index = port_index;
  } else {
    for (unsigned i = 0; i < count && index == count; ++i) {
      if (s->out->getPortName(i) == port_name) index = i;
    }
  }
  if (index >= count) return kMidiBadDeviceId;
  s->failed = false;
  s->out->openPort(index, kMidiClientName);
  if (s->failed || !s->out->isPortOpen()) return kMidiError;
  out->reset(new RtMidiOutput(std::move(s)));
  return kMidiOk;
}

int RtMidiOutput::OpenVirtual(Api api, const std::string& port_name,
                              std::unique_ptr<MidiOutput>* out) {
  out->reset();
  std::unique_ptr<State> s;
  if (const int result = MakeState(api, &s); result != kMidiOk) return result;
  s->failed = false;
  s->out->openVirtualPort(port_name);
  if (s->failed) return kMidiError;
  out->reset(new RtMidiOutput(std::move(s)));
  return kMidiOk;
}

RtMidiOutput::RtMidiOutput(std::unique_ptr<State> state) : state_(std::move(state)) {}

RtMidiOutput::~RtMidiOutput() {
  // Let the last messages (the all-notes-off of closing) reach the peers before the port goes:
  // RtMidi waits for its own process cycle, this waits for the peers' cycle too.
  if (state_->jack && state_->jack->Alive()) {
    state_->jack->WaitCycles(2, std::chrono::milliseconds(200));
  }
  state_->out->closePort();
}

int RtMidiOutput::Send(uint32_t packed) {
  uint8_t bytes[3];
  const int n = WireBytes(packed, bytes);
  if (n == 0) return kMidiError;
  // Once the JACK server has gone nothing empties RtMidi's queue, and a full queue blocks forever.
  if (state_->jack && !state_->jack->Alive()) return kMidiError;
  state_->failed = false;
  state_->out->sendMessage(bytes, static_cast<size_t>(n));
  return state_->failed ? kMidiError : kMidiOk;
}

}  // namespace tamble
