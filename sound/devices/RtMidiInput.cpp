#include "sound/devices/RtMidiInput.h"

#include <RtMidi.h>

#include <vector>

#include "sound/devices/JackServer.h"
#include "sound/devices/QuietAudio.h"
#include "sound/devices/RtMidiOutput.h"

namespace tamble {

struct RtMidiInput::State {
  MidiReceiver receiver;
  std::unique_ptr<RtMidiIn> in;  // after the receiver, so that it goes first
  bool failed = false;           // RtMidi reported an error since it was last cleared
};

namespace {

// On RtMidi's thread (for JACK, inside the process cycle): hands the message on as it is.
void OnMessage(double, std::vector<unsigned char>* message, void* user) {
  if (!message || message->empty()) return;
  static_cast<RtMidiInput::State*>(user)->receiver(message->data(), message->size());
}

void OnRtMidiError(RtMidiError::Type, const std::string& text, void* user) {
  static_cast<RtMidiInput::State*>(user)->failed = true;
  SoundDebugLog("RtMidi", text.c_str());
}

// Makes the RtMidi input of an API, or returns a failure result. A JACK input is made only while
// a server answers: RtMidi would otherwise ask JACK, which may try to start one.
int MakeState(RtMidiInput::Api api, MidiReceiver receiver,
              std::unique_ptr<RtMidiInput::State>* state) {
  QuietAudioLibraries();
  if (api == RtMidi::UNIX_JACK && !JackServerAnswers()) return kMidiError;
  auto s = std::make_unique<RtMidiInput::State>();
  s->receiver = std::move(receiver);
  try {
    CerrSilencer quiet;  // the constructor prints before it throws (no ALSA sequencer, say)
    s->in = std::make_unique<RtMidiIn>(static_cast<RtMidi::Api>(api), kMidiClientName);
  } catch (const RtMidiError&) {
    return kMidiError;
  }
  s->in->setErrorCallback(OnRtMidiError, s.get());
  // Clock, Start, Stop, Continue and the Song Position Pointer are what an input is for here;
  // RtMidi drops timing messages unless told otherwise. System exclusive and active sensing stay
  // out.
  s->in->ignoreTypes(true, false, true);
  s->in->setCallback(OnMessage, s.get());
  *state = std::move(s);
  return kMidiOk;
}

}  // namespace

int RtMidiInput::OpenPort(Api api, const std::string& port_name, MidiReceiver receiver,
                          std::unique_ptr<MidiInput>* out) {
  out->reset();
  std::unique_ptr<State> s;
  if (const int result = MakeState(api, std::move(receiver), &s); result != kMidiOk) {
    return result;
  }
  // Found by its name: ports come and go, and ALSA's numbers change as they do.
  const unsigned count = s->in->getPortCount();
  unsigned index = count;
  for (unsigned i = 0; i < count && index == count; ++i) {
    if (s->in->getPortName(i) == port_name) index = i;
  }
  if (index >= count) return kMidiBadDeviceId;
  s->failed = false;
  s->in->openPort(index, std::string(kMidiClientName) + " in");
  if (s->failed || !s->in->isPortOpen()) return kMidiError;
  out->reset(new RtMidiInput(std::move(s)));
  return kMidiOk;
}

int RtMidiInput::OpenVirtual(Api api, const std::string& port_name, MidiReceiver receiver,
                             std::unique_ptr<MidiInput>* out) {
  out->reset();
  std::unique_ptr<State> s;
  if (const int result = MakeState(api, std::move(receiver), &s); result != kMidiOk) {
    return result;
  }
  s->failed = false;
  s->in->openVirtualPort(port_name);
  if (s->failed) return kMidiError;
  out->reset(new RtMidiInput(std::move(s)));
  return kMidiOk;
}

RtMidiInput::RtMidiInput(std::unique_ptr<State> state) : state_(std::move(state)) {}

RtMidiInput::~RtMidiInput() {
  // Closing stops RtMidi's input thread (ALSA) or port (JACK), and the input goes before the
  // receiver it calls: no message reaches a receiver that has gone.
  state_->in->closePort();
  state_->in.reset();
}

}  // namespace tamble
