// The built-in synthesizer: FluidSynth playing a General MIDI SoundFont through the desktop's audio
// output. It is the first device of the list and the system's default device.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sound/devices/MidiDeviceEntry.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

// The name the device list shows for it.
inline constexpr const char* kBuiltInSynthName = "内蔵シンセサイザー (FluidSynth)";

// Output latency. FluidSynth renders periods of kSynthPeriodSize frames and queues at most
// kSynthPeriods of them with ALSA: 1024 frames = 21.3 ms at 48 kHz. PulseAudio is asked for a
// target of one period (the server may raise it). A note sounds within about 21 ms of its message.
constexpr int kSynthSampleRate = 48000;  // Hz, the usual rate of desktop sound servers
constexpr int kSynthPeriodSize = 256;    // frames
constexpr int kSynthPeriods = 4;
// Periods of the "file" audio output, which writes a WAV file in real time (tests and recordings):
// 170.7 ms.
constexpr int kFilePeriodSize = 8192;  // frames

// A FluidSynth synthesizer with the program's settings that plays short messages. It has no audio
// output of its own: the built-in device adds one; tests render it offline.
class FluidSynthEngine {
 public:
  FluidSynthEngine();
  ~FluidSynthEngine();
  FluidSynthEngine(const FluidSynthEngine&) = delete;
  FluidSynthEngine& operator=(const FluidSynthEngine&) = delete;

  // Whether FluidSynth could make its settings and synthesizer.
  bool Ready() const;
  // Loads a SoundFont, blocking. True on success.
  bool LoadSoundFont(const std::string& path);
  // Plays one short message. kMidiOk, or kMidiError for a malformed one, which is dropped.
  int Play(uint32_t packed);
  // Renders `frames` stereo frames offline (only while no audio driver plays the synthesizer).
  void Render(int frames, float* left, float* right);
  // The same into one buffer of 2 * `frames` floats, left and right interleaved.
  void RenderInterleaved(int frames, float* stereo);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The audio drivers to try, in order: only the requested one when there is one; on Linux
// PulseAudio, ALSA, then SDL. Never JACK by itself: with no server it would try to start one.
std::vector<std::string> AudioDriverCandidates(const std::string& requested);

// The built-in synthesizer opened as an output device, playing through a peak limiter (so that many
// loud notes at once do not clip). Opening finds the SoundFont and starts the audio driver at once
// (so that a missing SoundFont or audio device fails the open), and loads the SoundFont in the
// background: a large one takes most of a second, and the program must not wait.
// Messages sent meanwhile are kept and played, in order, as soon as the SoundFont is in.
class FluidSynthOutput : public MidiOutput {
 public:
  static int Open(const SystemMidiOptions& options, std::unique_ptr<MidiOutput>* out);
  ~FluidSynthOutput() override;
  int Send(uint32_t packed) override;

  // Waits until the SoundFont has loaded (true) or failed to (false), at most `limit`.
  bool WaitLoaded(std::chrono::milliseconds limit);

  struct State;

 private:
  explicit FluidSynthOutput(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Appends the built-in synthesizer, always: where it can't play, opening it fails quietly.
void ListFluidSynth(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices);

}  // namespace tamble
