// The program's MIDI output service: its device list, the built-in synthesizer as the default
// device, and failing quietly where there is no sound hardware, no ALSA sequencer and no JACK
// server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sound/MidiPort.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/SoundFontSearch.h"
#include "sound/devices/SystemMidi.h"
#include "tests/helpers/TempFolder.h"
#include "tests/sound/devices/DeviceNames.h"

namespace tamble {
namespace {

using testing::Names;
using testing::TempFolder;

// Collects what the process writes to its standard error while alive.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    std::FILE* file = std::fopen(dir_.File("stderr").c_str(), "w");
    dup2(fileno(file), 2);
    std::fclose(file);
  }
  ~StderrCapture() { Text(); }
  // Stops collecting and returns what was written.
  std::string Text() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    return dir_.Read("stderr");
  }

 private:
  TempFolder dir_;
  int saved_ = -1;
};

// Points JACK clients at a server name no server runs under, for the life of the object.
struct NoJackServer {
  NoJackServer() {
    const std::string name = "tamble-absent-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  }
  ~NoJackServer() { unsetenv("JACK_DEFAULT_SERVER"); }
};

bool AlsaSequencerHere() { return access("/dev/snd/seq", F_OK) == 0; }

SystemMidiOptions Options() {
  SystemMidiOptions o;
  o.system_soundfonts = SystemSoundFonts();
  return o;
}

TEST(SystemMidi, WithNothingRunningOnlyTheSynthIsListedAndNothingIsPrinted) {
  NoJackServer no_jack;
  StderrCapture err;
  const auto service = CreateSystemMidiOutService();
  const std::vector<std::string> names = Names(*service);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], kBuiltInSynthName);
  for (const std::string& name : names) EXPECT_NE(name.rfind("JACK: ", 0), 0u) << name;
  if (!AlsaSequencerHere()) {
    EXPECT_EQ(names.size(), 1u) << "no ALSA ports and no virtual port without a sequencer";
  }
  // With the platform's drivers the synthesizer opens where there is sound hardware and fails
  // where there is none; either way quietly.
  MidiPort port(*service);
  port.device_id = kDefaultMidiDevice;
  port.Open();
  port.NoteOn(0, 60, 100);
  port.Close();
  EXPECT_EQ(err.Text(), "");
}

struct FailCase {
  const char* name;
  int device;
  const char* driver;
  bool soundfonts;
};

TEST(SystemMidi, OpeningFailsQuietlyAndLeavesThePortClosed) {
  const FailCase cases[] = {
      {"no audio driver", kDefaultMidiDevice, "no-such-driver", true},
      {"no SoundFont", kDefaultMidiDevice, "file", false},
      {"no such device", 1000, "file", true},
      {"a negative device other than the default", -2, "file", true},
  };
  NoJackServer no_jack;
  for (const FailCase& c : cases) {
    SystemMidiOptions o = Options();
    o.audio_driver = c.driver;
    if (!c.soundfonts) o.system_soundfonts = {"/nonexistent/gm.sf2"};
    TempFolder dir;
    o.audio_file = dir.File("out.wav");
    StderrCapture err;
    const auto service = CreateSystemMidiOutService(o);
    MidiPort port(*service);
    port.device_id = c.device;
    port.Open();
    EXPECT_FALSE(port.IsOpen()) << c.name;
    EXPECT_EQ(port.NoteOn(0, 60, 100), kMidiInvalidHandle) << c.name;
    std::string name;
    EXPECT_NE(service->DeviceName(1000, &name), kMidiOk) << c.name;
    EXPECT_EQ(err.Text(), "") << c.name;
  }
}

// The RMS of a 16-bit PCM WAV file's samples; -1 when it holds none.
double WavRms(const std::string& bytes) {
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
      if (n == 0) return -1;
      double sum = 0;
      for (size_t i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + at + 8 + 2 * i, 2);
        sum += (s / 32768.0) * (s / 32768.0);
      }
      return std::sqrt(sum / static_cast<double>(n));
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

TEST(SystemMidi, TheDefaultDeviceIsTheSynthAndPlaysWhatWasSentWhileItLoaded) {
  NoJackServer no_jack;
  TempFolder dir;
  SystemMidiOptions o = Options();
  o.audio_driver = "file";  // FluidSynth's driver that writes a WAV file in real time
  o.audio_file = dir.File("out.wav");
  const auto service = CreateSystemMidiOutService(o);
  MidiPort port(*service);
  port.device_id = kDefaultMidiDevice;
  port.Open();
  ASSERT_TRUE(port.IsOpen());
  // Sent at once, while the SoundFont is still loading: kept and played when it is in.
  port.ProgramChange(0, 0);
  port.SetVolume(0, 127);
  port.NoteOn(0, 60, 120);
  auto* synth = dynamic_cast<FluidSynthOutput*>(port.open_device.get());
  ASSERT_NE(synth, nullptr);
  EXPECT_TRUE(synth->WaitLoaded(std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  port.Close();
  EXPECT_GT(WavRms(dir.Read("out.wav")), 0.005);
}

}  // namespace
}  // namespace tamble
