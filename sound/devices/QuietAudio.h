// Keeps the sound libraries quiet. With no sound card, no ALSA sequencer and no JACK server, ALSA,
// JACK, RtMidi and FluidSynth would each print errors to the terminal although nothing is wrong
// for a program that simply runs silent; their chatter goes to SoundDebugLog instead.
#pragma once

#include <iosfwd>
#include <memory>

namespace tamble {

// Installs the quiet handlers once per process and sets JACK_NO_START_SERVER, so that no library
// ever starts a JACK server by itself (that takes seconds and surprises the user). Safe to call
// again.
void QuietAudioLibraries();

// Writes one line of library chatter to stderr when TAMBLE_SOUND_DEBUG is set; else drops it.
void SoundDebugLog(const char* source, const char* message);

// While alive, std::cerr writes nowhere. RtMidi prints its errors there before it throws from a
// constructor, where no error callback can be set yet. Use it only around such calls.
class CerrSilencer {
 public:
  CerrSilencer();
  ~CerrSilencer();
  CerrSilencer(const CerrSilencer&) = delete;
  CerrSilencer& operator=(const CerrSilencer&) = delete;

 private:
  std::streambuf* saved_;
};

}  // namespace tamble
