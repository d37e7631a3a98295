// A real MIDI peer: the test runs a JACK server of its own (dummy driver, own server name) and the
// jack_midi_dump monitor, plays through MidiPort and checks what the monitor received, byte for
// byte; the model's clock sends MIDI clock to it, and follows the clock a JACK client of the test
// sends to a MIDI input. Skipped only where jackd is not installed.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clock/ModelClock.h"
#include "clock/Tempo.h"
#include "sound/MidiPort.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/JackServer.h"
#include "sound/devices/SystemMidi.h"
#include "sound/devices/VirtualMidiPort.h"
#include "tests/helpers/TempFolder.h"
#include "tests/sound/devices/ChildProcess.h"
#include "tests/sound/devices/DeviceNames.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;
using testing::ChildProcess;
using testing::FindOnPath;
using testing::Names;
using testing::TempFolder;

constexpr const char* kMonitorPort = "midi-monitor:input";

// The messages of jack_midi_dump's output: each line is "<time>: <hex bytes> <description>".
std::vector<Bytes> ParseDump(const std::string& path) {
  std::vector<Bytes> messages;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(colon + 1));
    std::string word;
    Bytes bytes;
    while (words >> word && word.size() == 2 && isxdigit(word[0]) && isxdigit(word[1])) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(word, nullptr, 16)));
    }
    if (!bytes.empty()) messages.push_back(bytes);
  }
  return messages;
}

// A JACK server with a MIDI monitor, both the test's own, and a client of the test's to look at
// them. Everything stops when it goes.
class JackPeer {
 public:
  // Starts both; false (with a message in `why`) when they don't come up.
  bool Start() {
    static int counter = 0;
    // TAMBLE_JACK_NAME_TAG goes into the name, so that servers of runs that share a machine can
    // be told apart (and stopped) by theirs.
    const char* tag = std::getenv("TAMBLE_JACK_NAME_TAG");
    name_ = "tamble-test-" + std::string(tag && *tag ? std::string(tag) + "-" : "") +
            std::to_string(getpid()) + "-" + std::to_string(++counter);
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r",
                                 "48000", "-p", "256"},
        dir_.File("jackd.log"));
    if (!Until([] { return JackServerAnswers(); }, milliseconds(15000))) {
      why = "the JACK server did not answer; its log: " + dir_.Read("jackd.log");
      return false;
    }
    client_ = jack_client_open("tamble-test", JackNoStartServer, nullptr);
    if (!client_) {
      why = "could not join the test's JACK server";
      return false;
    }
    if (FindOnPath("jack_midi_dump").empty()) {
      why = "jack_midi_dump is not installed (Debian: jackd2)";
      return false;
    }
    dump_ = std::make_unique<ChildProcess>(std::vector<std::string>{"jack_midi_dump"},
                                           dir_.File("dump.txt"));
    if (!WaitForPort(kMonitorPort)) {
      why = "jack_midi_dump's port did not appear";
      return false;
    }
    return true;
  }

  ~JackPeer() {
    StopServer();
    unsetenv("JACK_DEFAULT_SERVER");
    RemoveLeftovers();
  }

  bool WaitForPort(const char* port) {
    return Until([&] { return jack_port_by_name(client_, port) != nullptr; }, milliseconds(10000));
  }
  bool Connect(const char* from, const char* to) { return jack_connect(client_, from, to) == 0; }
  // Waits until something is connected to `port`: a connection made by another client takes
  // effect a server cycle or more later, and what is sent before then never arrives.
  bool WaitForConnectionTo(const char* port) {
    return Until(
        [&] {
          const jack_port_t* found = jack_port_by_name(client_, port);
          return found && jack_port_connected(found) > 0;
        },
        milliseconds(10000));
  }
  // Stops the monitor, then the server (which takes seconds to shut down cleanly).
  void StopServer() {
    if (client_) jack_client_close(client_);
    client_ = nullptr;
    dump_.reset();
    if (server_) server_->Stop(milliseconds(20000));
  }

  // What the monitor has received, once it holds `count` messages (or after a few seconds).
  std::vector<Bytes> Received(size_t count) {
    std::vector<Bytes> got;
    Until([&] { return (got = ParseDump(dir_.File("dump.txt"))).size() >= count; },
          milliseconds(5000));
    std::this_thread::sleep_for(milliseconds(100));  // anything beyond what was expected
    return ParseDump(dir_.File("dump.txt"));
  }

  std::string why;

 private:
  template <typename Done>
  static bool Until(Done done, milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
  }

  // JACK keeps its semaphores and shared memory in /dev/shm under the server's name; clients of a
  // server that has gone leave theirs behind.
  void RemoveLeftovers() const {
    if (name_.empty()) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind("jack", 0) == 0 && file.find("_" + name_ + "_") != std::string::npos) {
        std::filesystem::remove(entry.path(), error);
      }
    }
  }

  TempFolder dir_;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> dump_;
  jack_client_t* client_ = nullptr;
};

#define START_PEER(peer)                                                                      \
  if (FindOnPath("jackd").empty()) {                                                          \
    GTEST_SKIP() << "jackd is not installed (Debian: jackd2), so there is no MIDI peer here"; \
  }                                                                                           \
  JackPeer peer;                                                                              \
  ASSERT_TRUE(peer.Start()) << peer.why

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The system's MIDI devices, and a port on the one named `device` opened as the program opens it:
// by its place in the list. The port stays closed when there is no such device.
struct PortOn {
  explicit PortOn(const std::string& device)
      : service(CreateSystemMidiOutService()), port(*service) {
    const int index = IndexOf(Names(*service), device);
    if (index < 0) return;
    port.device_id = index;
    port.Open();
  }
  std::unique_ptr<MidiOutService> service;
  MidiPort port;
};

const std::string kMonitorDevice = std::string("JACK: ") + kMonitorPort;

// Plays the messages the program sends, plus two malformed ones that must not reach the peer, and
// closes the port. Returns what the peer must have received, in order.
std::vector<Bytes> PlayAndClose(MidiPort& port) {
  port.NoteOn(0, 60, 100);
  port.NoteOn(0, 60, 0);
  EXPECT_EQ(port.Send(0x3C, 0x40, 0), kMidiError) << "no status byte: dropped";
  port.ProgramChange(1, 11);
  port.ProgramChange(1, 200);  // a data byte of 200 would read as a status byte: dropped
  port.SetVolume(0, 90);
  port.PitchBend(1, 127);
  port.Close();
  std::vector<Bytes> want = {
      {0x90, 60, 100}, {0x90, 60, 0}, {0xC1, 11}, {0xB0, 7, 90}, {0xE1, 0, 127}};
  for (uint8_t ch = 0; ch < 16; ++ch) want.push_back({static_cast<uint8_t>(0xB0 + ch), 123, 0});
  return want;
}

TEST(JackPeer, ListsThePortsOfARunningServerBetweenSynthAndVirtualPort) {
  START_PEER(peer);
  const auto service = CreateSystemMidiOutService();
  const std::vector<std::string> names = Names(*service);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), kBuiltInSynthName);
  EXPECT_GT(IndexOf(names, kMonitorDevice), 0);
  EXPECT_EQ(names.back(), kVirtualPortName);
}

TEST(JackPeer, APortOpenedByItsIndexReceivesExactlyTheBytesSent) {
  START_PEER(peer);
  PortOn monitor(kMonitorDevice);
  ASSERT_TRUE(monitor.port.IsOpen());
  ASSERT_TRUE(peer.WaitForConnectionTo(kMonitorPort));
  const std::vector<Bytes> want = PlayAndClose(monitor.port);
  EXPECT_EQ(peer.Received(want.size()), want);
}

TEST(JackPeer, TheVirtualPortReachesAPeerConnectedToIt) {
  START_PEER(peer);
  const auto service = CreateSystemMidiOutService();
  const std::vector<std::string> names = Names(*service);
  ASSERT_EQ(names.back(), kVirtualPortName);
  if (access("/dev/snd/seq", F_OK) == 0) {
    GTEST_SKIP() << "an ALSA sequencer runs here, so the virtual port lives there, not on JACK";
  }
  PortOn virtual_port(kVirtualPortName);
  ASSERT_TRUE(virtual_port.port.IsOpen());
  ASSERT_TRUE(peer.WaitForPort("Tamble:Tamble"));
  ASSERT_TRUE(peer.Connect("Tamble:Tamble", kMonitorPort));
  std::this_thread::sleep_for(milliseconds(100));  // a few cycles for the new connection
  const std::vector<Bytes> want = PlayAndClose(virtual_port.port);
  EXPECT_EQ(peer.Received(want.size()), want);
}

TEST(JackPeer, SendingNeverBlocksOnceTheServerHasGone) {
  START_PEER(peer);
  PortOn monitor(kMonitorDevice);
  MidiPort& port = monitor.port;
  ASSERT_TRUE(port.IsOpen());
  peer.StopServer();
  // RtMidi's queue holds some two thousand messages; with nothing emptying it, a send that waited
  // for room would never return. This must finish and report the messages as not delivered.
  int failed = 0;
  for (int i = 0; i < 20000; ++i) {
    if (port.NoteOn(0, 60, i % 2 ? 0 : 100) != kMidiOk) ++failed;
    if (i < 2000) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_GT(failed, 18000);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

// --- MIDI clock --------------------------------------------------------------------------------

// A clock on a port: every tick sends a pitch bend to mark it.
struct ClockOnPort {
  explicit ClockOnPort(MidiPort& port)
      : clock(
            lock, port,
            [&port, this](const ModelClock::TickInfo& info) {
              port.PitchBend(0, 64);
              ticks.push_back(info.index);
            },
            [this] { ++holds; }) {
    clock.SetTempo(kHighestTempoCenti);  // 25 ms ticks
  }
  ~ClockOnPort() { clock.Stop(); }
  size_t Ticks() {
    ModelLockGuard hold(lock);
    return ticks.size();
  }
  bool WaitForTicks(size_t n) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Ticks() < n) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
  }

  ModelLock lock;
  std::vector<int64_t> ticks;  // under the lock
  int holds = 0;               // under the lock
  ModelClock clock;
};

const Bytes kPulse = {0xF8};
const Bytes kStart = {0xFA};
const Bytes kStop = {0xFC};
const Bytes kContinue = {0xFB};
const Bytes kTickMark = {0xE0, 0, 64};

TEST(JackPeer, TheClockGoesOutStartFirstThreePulsesATickAndStopAtClosing) {
  START_PEER(peer);
  PortOn monitor(kMonitorDevice);
  ASSERT_TRUE(monitor.port.IsOpen());
  size_t sent = 0;
  {
    ClockOnPort rig(monitor.port);
    rig.clock.SetSendClock(true);
    rig.clock.Start();
    ASSERT_TRUE(rig.WaitForTicks(8));
    rig.clock.Stop();
    rig.clock.SendStopIfStarted();
    sent = rig.Ticks();
  }
  monitor.port.Close();
  // Start, then per tick three pulses with the tick's message after the first, Stop, and the
  // sixteen all-notes-off of closing.
  std::vector<Bytes> want = {kStart};
  for (size_t tick = 0; tick < sent; ++tick) {
    want.insert(want.end(), {kPulse, kTickMark, kPulse, kPulse});
  }
  want.push_back(kStop);
  for (uint8_t ch = 0; ch < 16; ++ch) want.push_back({static_cast<uint8_t>(0xB0 + ch), 123, 0});
  std::vector<Bytes> got = peer.Received(want.size());
  // The clock may have stopped before or after the pulses of its last tick.
  if (got.size() + 2 == want.size()) want.erase(want.end() - 19, want.end() - 17);
  if (got.size() + 1 == want.size()) want.erase(want.end() - 18);
  EXPECT_EQ(got, want);
}

// A JACK client of the test's own that sends what the test hands it through an output port.
class ClockSource {
 public:
  bool Open() {
    ring_ = jack_ringbuffer_create(4096);
    client_ = jack_client_open("clock-source", JackNoStartServer, nullptr);
    if (!client_) return false;
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &ClockSource::Process, this);
    return port_ && jack_activate(client_) == 0;
  }
  ~ClockSource() {
    if (client_) jack_client_close(client_);
    if (ring_) jack_ringbuffer_free(ring_);
  }
  // Connects the output to the first input port whose name matches `pattern` (a regular
  // expression, as JACK takes it), waiting for it to appear.
  bool Connect(const char* pattern) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      const char** ports =
          jack_get_ports(client_, pattern, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
      if (ports) {
        const bool connected = jack_connect(client_, jack_port_name(port_), ports[0]) == 0;
        jack_free(ports);
        return connected;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }
  // Sends `bytes` in the next process cycle, then waits `gap` for the next one.
  void Send(const Bytes& bytes, milliseconds gap = milliseconds(12)) {
    uint8_t message[4] = {static_cast<uint8_t>(bytes.size()), 0, 0, 0};
    for (size_t i = 0; i < bytes.size() && i < 3; ++i) message[i + 1] = bytes[i];
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(message), sizeof message);
    std::this_thread::sleep_for(gap);
  }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<ClockSource*>(arg);
    void* buffer = jack_port_get_buffer(self->port_, frames);
    jack_midi_clear_buffer(buffer);
    uint8_t message[4];
    while (jack_ringbuffer_read_space(self->ring_) >= sizeof message) {
      jack_ringbuffer_read(self->ring_, reinterpret_cast<char*>(message), sizeof message);
      jack_midi_event_write(buffer, 0, message + 1, message[0]);
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  jack_ringbuffer_t* ring_ = nullptr;
};

// Feeds the follower: pulses before Start, Start, seven pulses (ticks 0, 1, 2), Stop and pulses
// (nothing), a pointer to sixteenth 4 and Continue, one pulse (tick 8).
void PlayTheClock(ClockSource& source) {
  for (int i = 0; i < 2; ++i) source.Send(kPulse);
  source.Send(kStart);
  for (int i = 0; i < 7; ++i) source.Send(kPulse);
  source.Send(kStop);
  for (int i = 0; i < 3; ++i) source.Send(kPulse);
  source.Send({0xF2, 4, 0});
  source.Send(kContinue);
  source.Send(kPulse, milliseconds(200));
}

// The follower: its input is `input`, found among the system's inputs; `connect` joins the source
// to it once it is open.
void FollowOn(JackPeer& peer, const std::string& input, const char* connect) {
  PortOn monitor(kMonitorDevice);
  ASSERT_TRUE(monitor.port.IsOpen());
  ClockSource source;
  ASSERT_TRUE(source.Open());
  ClockOnPort rig(monitor.port);
  rig.clock.SetSendClock(true);
  rig.clock.SetFollowing(true);
  rig.holds = 0;  // following began with the notes ended
  rig.clock.Start();
  const auto inputs = CreateSystemMidiInService();
  std::unique_ptr<MidiInput> opened;
  ModelClock& clock = rig.clock;
  ASSERT_EQ(inputs->OpenInput(
                input, [&clock](const uint8_t* bytes, size_t size) { clock.Receive(bytes, size); },
                &opened),
            kMidiOk)
      << input;
  if (connect) {
    ASSERT_TRUE(source.Connect(connect)) << connect;
  }
  std::this_thread::sleep_for(milliseconds(100));  // a few cycles for the connection
  PlayTheClock(source);
  opened.reset();
  rig.clock.Stop();
  {
    ModelLockGuard hold(rig.lock);
    EXPECT_EQ(rig.ticks, (std::vector<int64_t>{0, 1, 2, 8}));
    EXPECT_EQ(rig.holds, 1);
  }
  // Passed on as it came, each tick's message after the pulse that stepped it.
  const std::vector<Bytes> want = {kPulse,    kPulse, kStart,    kPulse, kTickMark, kPulse,
                                   kPulse,    kPulse, kTickMark, kPulse, kPulse,    kPulse,
                                   kTickMark, kStop,  kPulse,    kPulse, kPulse,    {0xF2, 4, 0},
                                   kContinue, kPulse, kTickMark};
  EXPECT_EQ(peer.Received(want.size()), want);
}

TEST(JackPeer, AFollowerOnASystemInputTicksOnTheRightPulsesAndPassesTheClockOn) {
  START_PEER(peer);
  FollowOn(peer, "JACK: clock-source:out", nullptr);
}

TEST(JackPeer, AFollowerOnTheVirtualInputTicksOnTheRightPulses) {
  START_PEER(peer);
  if (access("/dev/snd/seq", F_OK) == 0) {
    GTEST_SKIP() << "an ALSA sequencer runs here, so the virtual input lives there, not on JACK";
  }
  const auto inputs = CreateSystemMidiInService();
  const std::vector<std::string> names = inputs->InputNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), kVirtualInputName);
  // An input port "Tamble in" of a client named Tamble (JACK numbers the name when the output's
  // client has it already).
  FollowOn(peer, kVirtualInputName, "^Tamble[-0-9]*:Tamble in$");
}

}  // namespace
}  // namespace tamble
