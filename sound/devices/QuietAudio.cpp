/*
 * Sends the log output of FluidSynth, ALSA and JACK through small adapters, one per callback
 * signature, to SoundDebugLog, which prints or drops it. QuietAudioLibraries must run before a
 * library is first used, or that library's early messages and JACK's server start escape it.
 */
#include "sound/devices/QuietAudio.h"

#include <fluidsynth.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#ifdef TAMBLE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif
#ifdef TAMBLE_HAVE_JACK
#include <jack/jack.h>
#endif

namespace tamble {

namespace {

bool DebugOn() {
  // Read once, at the first call: setting the variable later changes nothing. An empty value also
  // counts as set.
  static const bool on = std::getenv("TAMBLE_SOUND_DEBUG") != nullptr;
  return on;
}

void FluidLog(int, const char* message, void*) { SoundDebugLog("FluidSynth", message); }

#ifdef TAMBLE_HAVE_ALSA
void AlsaError(const char*, int, const char*, int, const char* format, ...) {
  if (!DebugOn()) return;
  char text[512];
  va_list args;
  va_start(args, format);
  // Cuts a message longer than 511 characters instead of overrunning the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SoundDebugLog("ALSA", text);
}
#endif

#ifdef TAMBLE_HAVE_JACK
void JackMessage(const char* message) { SoundDebugLog("JACK", message); }
#endif

}  // namespace

void QuietAudioLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef _WIN32
    _putenv_s("JACK_NO_START_SERVER", "1");
#else
    setenv("JACK_NO_START_SERVER", "1", 1);
#endif
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, FluidLog, nullptr);
    }
#ifdef TAMBLE_HAVE_ALSA
    snd_lib_error_set_handler(AlsaError);
#endif
#ifdef TAMBLE_HAVE_JACK
    jack_set_error_function(JackMessage);
    jack_set_info_function(JackMessage);
#endif
  });
}

void SoundDebugLog(const char* source, const char* message) {
  if (!DebugOn()) return;
  std::fprintf(stderr, "tamble sound: %s: %s\n", source, message ? message : "");
}

// A stream without a buffer drops what is written. This affects the whole process, other threads
// included; SoundDebugLog uses stderr directly and still prints.
CerrSilencer::CerrSilencer() : saved_(std::cerr.rdbuf(nullptr)) {}

CerrSilencer::~CerrSilencer() { std::cerr.rdbuf(saved_); }

}  // namespace tamble
