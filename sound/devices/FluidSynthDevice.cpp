#include "sound/devices/FluidSynthDevice.h"

#include <fluidsynth.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/PeakLimiter.h"
#include "sound/ThreadName.h"
#include "sound/devices/QuietAudio.h"
#include "sound/devices/SoundFontSearch.h"
#include "sound/devices/WavFileWriter.h"

#ifdef TAMBLE_HAVE_SDL2
#include <SDL.h>
#endif

namespace tamble {

// --- The synthesizer -----------------------------------------------------------------------------

struct FluidSynthEngine::Impl {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  // The pitch bend each channel holds, or -1 when unknown. The step sends a bend every tick, most
  // often the one the channel holds already, and FluidSynth goes through every voice slot for each;
  // a repeated bend changes nothing there and is passed over.
  int bend[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

FluidSynthEngine::FluidSynthEngine() : impl_(std::make_unique<Impl>()) {
  QuietAudioLibraries();
  impl_->settings = new_fluid_settings();
  if (!impl_->settings) return;
  fluid_settings_setnum(impl_->settings, "synth.sample-rate", kSynthSampleRate);
  fluid_settings_setint(impl_->settings, "audio.period-size", kSynthPeriodSize);
  fluid_settings_setint(impl_->settings, "audio.periods", kSynthPeriods);
  // One thread renders, so that the same messages give the same sound every time: an exported
  // file is rendered offline with these settings and must sound as the live synthesizer did.
  fluid_settings_setint(impl_->settings, "synth.cpu-cores", 1);
  impl_->synth = new_fluid_synth(impl_->settings);
}

FluidSynthEngine::~FluidSynthEngine() {
  if (impl_->synth) delete_fluid_synth(impl_->synth);
  if (impl_->settings) delete_fluid_settings(impl_->settings);
}

bool FluidSynthEngine::Ready() const { return impl_->synth != nullptr; }

bool FluidSynthEngine::LoadSoundFont(const std::string& path) {
  return Ready() && fluid_synth_sfload(impl_->synth, path.c_str(), 1) != FLUID_FAILED;
}

int FluidSynthEngine::Play(uint32_t packed) {
  uint8_t b[3];
  if (!Ready() || WireBytes(packed, b) == 0) return kMidiError;
  fluid_synth_t* s = impl_->synth;
  const int channel = b[0] & 0x0F;
  // The synthesizer's own results are not passed on: a note off for a note that has already
  // faded, say, "fails" there but is no error of the message.
  int* bend = impl_->bend;
  switch (b[0] & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, channel, b[1]); break;
    case 0x90: fluid_synth_noteon(s, channel, b[1], b[2]); break;  // velocity 0 ends the note
    case 0xA0: fluid_synth_key_pressure(s, channel, b[1], b[2]); break;
    case 0xB0:
      fluid_synth_cc(s, channel, b[1], b[2]);
      if (b[1] == 121) bend[channel] = -1;  // reset all controllers: the bend goes back too
      break;
    case 0xC0: fluid_synth_program_change(s, channel, b[1]); break;
    case 0xD0: fluid_synth_channel_pressure(s, channel, b[1]); break;
    case 0xE0: {
      const int value = b[1] | b[2] << 7;
      if (value != bend[channel]) fluid_synth_pitch_bend(s, channel, value);
      bend[channel] = value;
      break;
    }
    default: break;  // system messages: nothing for a synthesizer to play
  }
  return kMidiOk;
}

void FluidSynthEngine::Render(int frames, float* left, float* right) {
  if (Ready()) fluid_synth_write_float(impl_->synth, frames, left, 0, 1, right, 0, 1);
}

void FluidSynthEngine::RenderInterleaved(int frames, float* stereo) {
  if (Ready()) fluid_synth_write_float(impl_->synth, frames, stereo, 0, 2, stereo, 1, 2);
}

// --- Audio drivers -------------------------------------------------------------------------------

std::vector<std::string> AudioDriverCandidates(const std::string& requested) {
  if (!requested.empty()) return {requested};
#if defined(__linux__)
  return {"pulseaudio", "alsa", "sdl2"};
#else
  return {""};  // FluidSynth's default for the platform
#endif
}

namespace {

// FluidSynth's SDL driver expects the program to have started SDL's audio.
bool StartSdlAudio() {
#ifdef TAMBLE_HAVE_SDL2
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
#else
  return false;
#endif
}

void StopSdlAudio() {
#ifdef TAMBLE_HAVE_SDL2
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

// Messages kept while the SoundFont loads: about a second of a busy model. Beyond this they are
// dropped, so that a load that never ends can't eat memory.
constexpr size_t kMaxPending = 4096;

// The file FluidSynth's own "file" driver would write when none is named.
constexpr const char* kDefaultAudioFile = "fluidsynth.wav";

}  // namespace

// --- The device ----------------------------------------------------------------------------------

struct FluidSynthOutput::State {
  ~State() {
    if (loader.joinable()) loader.join();
    // The outputs go before the synthesizer: they call into it from their own threads.
    file_stop = true;
    if (file_writer.joinable()) file_writer.join();
    if (driver) delete_fluid_audio_driver(driver);
    if (sdl_started) StopSdlAudio();
  }

  // The audio driver's callback: the synthesizer's next frames, limited, into the driver's left
  // and right buffers (FluidSynth mixes the effects into them, as its own drivers have it do).
  static int RenderLimited(void* data, int frames, int, float*[], int outputs, float* out[]) {
    auto* state = static_cast<State*>(data);
    if (outputs < 2) return FLUID_FAILED;
    state->engine->Render(frames, out[0], out[1]);
    state->limiter.Process(out[0], out[1], frames, 1);
    return FLUID_OK;
  }

  // The "file" output: in real time, a period at a time, what the synthesizer plays, limited, into
  // a WAV file, until file_stop.
  void WriteFile(std::unique_ptr<WavFileWriter> wav) {
    // The synthesizer's own thread, as a sound server's would be: named so that it shows apart.
    NameThisThread("synth-file");
    std::vector<float> left(kFilePeriodSize);
    std::vector<float> right(kFilePeriodSize);
    const auto period =
        std::chrono::microseconds(int64_t{kFilePeriodSize} * 1'000'000 / kSynthSampleRate);
    auto next = std::chrono::steady_clock::now();
    while (!file_stop) {
      engine->Render(kFilePeriodSize, left.data(), right.data());
      limiter.Process(left.data(), right.data(), kFilePeriodSize, 1);
      wav->Write(left.data(), right.data(), kFilePeriodSize);
      next += period;
      std::this_thread::sleep_until(next);
    }
  }

  std::unique_ptr<FluidSynthEngine> engine;
  // Keeps the output under full scale; touched only by the thread that renders.
  PeakLimiter limiter{kSynthSampleRate};
  fluid_audio_driver_t* driver = nullptr;
  std::thread file_writer;  // the "file" output, in place of a driver
  std::atomic<bool> file_stop{false};
  bool sdl_started = false;
  std::thread loader;

  enum class Load { kLoading, kLoaded, kFailed };
  std::mutex mutex;
  std::condition_variable changed;
  Load load = Load::kLoading;     // guarded by mutex
  std::vector<uint32_t> pending;  // messages sent while loading, oldest first; guarded by mutex
};

int FluidSynthOutput::Open(const SystemMidiOptions& options, std::unique_ptr<MidiOutput>* out) {
  out->reset();
  QuietAudioLibraries();
  const std::string soundfont = FindSoundFont(options);
  if (soundfont.empty()) {
    SoundDebugLog("built-in synthesizer", "no SoundFont found");
    return kMidiError;
  }
  auto state = std::make_unique<State>();
  state->engine = std::make_unique<FluidSynthEngine>();
  if (!state->engine->Ready()) return kMidiError;
  fluid_settings_t* settings = state->engine->impl().settings;

  // The output is started before the SoundFont is in: until then the synthesizer plays silence.
  // Every output plays through the limiter: FluidSynth's drivers call back for each period, and the
  // "file" output is the program's own (FluidSynth's file driver has no such call).
  for (const std::string& name : AudioDriverCandidates(options.audio_driver)) {
    if (name == "file") {
      auto wav = std::make_unique<WavFileWriter>(
          options.audio_file.empty() ? kDefaultAudioFile : options.audio_file, kSynthSampleRate);
      if (!wav->IsOpen()) continue;
      State* s = state.get();
      state->file_writer =
          std::thread([s, w = std::move(wav)]() mutable { s->WriteFile(std::move(w)); });
      break;
    }
    if (!name.empty() &&
        fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK) {
      continue;  // a driver this FluidSynth doesn't have
    }
    const bool sdl = name == "sdl2";
    if (sdl && !StartSdlAudio()) continue;
    fluid_settings_setint(settings, "audio.period-size", kSynthPeriodSize);
    state->driver = new_fluid_audio_driver2(settings, &State::RenderLimited, state.get());
    if (state->driver) {
      state->sdl_started = sdl;
      break;
    }
    if (sdl) StopSdlAudio();
  }
  if (!state->driver && !state->file_writer.joinable()) {
    SoundDebugLog("built-in synthesizer", "no audio driver started");
    return kMidiError;
  }

  State* s = state.get();
  s->loader = std::thread([s, soundfont] {
    const bool loaded = s->engine->LoadSoundFont(soundfont);
    std::lock_guard<std::mutex> lock(s->mutex);
    if (loaded) {
      for (uint32_t packed : s->pending) s->engine->Play(packed);
    } else {
      SoundDebugLog("built-in synthesizer", "the SoundFont did not load");
    }
    s->pending.clear();
    s->load = loaded ? State::Load::kLoaded : State::Load::kFailed;
    s->changed.notify_all();
  });
  out->reset(new FluidSynthOutput(std::move(state)));
  return kMidiOk;
}

FluidSynthOutput::FluidSynthOutput(std::unique_ptr<State> state) : state_(std::move(state)) {}

FluidSynthOutput::~FluidSynthOutput() = default;

int FluidSynthOutput::Send(uint32_t packed) {
  uint8_t bytes[3];
  if (WireBytes(packed, bytes) == 0) return kMidiError;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->load == State::Load::kFailed) return kMidiError;
    if (state_->load == State::Load::kLoading) {
      if (state_->pending.size() >= kMaxPending) return kMidiError;
      state_->pending.push_back(packed);
      return kMidiOk;
    }
  }
  return state_->engine->Play(packed);
}

bool FluidSynthOutput::WaitLoaded(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->changed.wait_for(lock, limit, [this] { return state_->load != State::Load::kLoading; });
  return state_->load == State::Load::kLoaded;
}

void ListFluidSynth(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices) {
  const SystemMidiOptions options = context.options;
  MidiDeviceEntry entry;
  entry.name = kBuiltInSynthName;
  entry.is_default = true;
  entry.open = [options](std::unique_ptr<MidiOutput>* out) {
    return FluidSynthOutput::Open(options, out);
  };
  devices->push_back(std::move(entry));
}

}  // namespace tamble
