// Prints the MIDI output devices as the program numbers them (the settings file's "driver" key and
// the sound window's list), one per line: "<index><tab><name>". Run it in the same environment as
// the program (TAMBLE_SOUNDFONT, a JACK server and its name) to get the same list.
#include <cstdio>
#include <string>

#include "sound/devices/SystemMidi.h"

int main() {
  const auto service = tamble::CreateSystemMidiOutService();
  for (unsigned i = 0; i < service->DeviceCount(); ++i) {
    std::string name;
    if (service->DeviceName(i, &name) != tamble::kMidiOk) name = "<none>";
    std::printf("%u\t%s\n", i, name.c_str());
  }
  return 0;
}
