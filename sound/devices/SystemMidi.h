// The MIDI output service the program plays through: the built-in synthesizer first, then the
// system's MIDI ports, then a virtual port other programs connect to; and the MIDI inputs it
// listens to, likewise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/MidiInDevice.h"
#include "sound/MidiOutDevice.h"

namespace tamble {

// What the service needs to know of its surroundings. FromEnvironment gives the program's own;
// tests set the fields to keep to their own files.
struct SystemMidiOptions {
  // A SoundFont the user names (TAMBLE_SOUNDFONT); empty when not set. Tried first.
  std::string soundfont;
  // The folder of the executable: a .sf2 file there is tried next. Empty: none.
  std::string executable_folder;
  // The installed program's data folder (<prefix>/share/tamble): a .sf2 file there comes after
  // those beside the executable. Empty: none.
  std::string data_folder;
  // The system's General MIDI SoundFonts, tried last, in this order.
  std::vector<std::string> system_soundfonts;
  // The FluidSynth audio driver to play through (TAMBLE_AUDIO_DRIVER), such as "file". Empty: the
  // platform's usual drivers in turn (on Linux pulseaudio, alsa, sdl2; never jack by itself).
  std::string audio_driver;
  // Where FluidSynth's "file" driver writes; empty: its own default.
  std::string audio_file;

  static SystemMidiOptions FromEnvironment();
};

// The folder of the running executable, without a trailing separator; empty where unknown.
std::string ExecutableFolder();

// The data folder of an installed program, found from ExecutableFolder(); empty where that is
// unknown. It need not exist (a build tree has none).
std::string InstalledDataFolder();

// Builds the device list once; device -1 (the system's default) is the built-in synthesizer.
std::unique_ptr<MidiOutService> CreateSystemMidiOutService();
std::unique_ptr<MidiOutService> CreateSystemMidiOutService(const SystemMidiOptions& options);

// The system's MIDI inputs, listed anew whenever asked: its ports (ALSA, then JACK while a server
// answers), then a virtual input other programs send to. Making it opens nothing.
std::unique_ptr<MidiInService> CreateSystemMidiInService();

}  // namespace tamble
