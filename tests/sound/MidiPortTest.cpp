// The MIDI port: the bytes of every message, what a closed port drops, opening and closing, and
// keys held by more than one string.
#include <gtest/gtest.h>

#include <functional>

#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;

// One port call paired with the exact bytes it must put on the wire. The same table is run against
// an open port and a closed one, so a call added here is covered both ways.
struct CallCase {
  const char* name;
  std::function<int(MidiPort&)> call;  // returns the port's result, or kMidiOk for void calls
  Bytes want;
};

// Builds a fresh table for each test. The void calls are wrapped to return 0, which lets them
// share one signature with the calls that report a result.
std::vector<CallCase> Calls() {
  return {
      {"note on", [](MidiPort& p) { return p.NoteOn(0, 60, 100); }, {0x90, 0x3C, 0x64}},
      {"note off as velocity 0",
       [](MidiPort& p) { return p.NoteOn(1, 60, 0); },
       {0x91, 0x3C, 0x00}},
      {"note on, channel 15",
       [](MidiPort& p) { return p.NoteOn(15, 127, 127); },
       {0x9F, 0x7F, 0x7F}},
      {"program change",
       [](MidiPort& p) {
         p.ProgramChange(0, 11);
         return 0;
       },
       {0xC0, 0x0B}},
      {"program change, channel 1",
       [](MidiPort& p) {
         p.ProgramChange(1, 0);
         return 0;
       },
       {0xC1, 0x00}},
      {"volume",
       [](MidiPort& p) {
         p.SetVolume(3, 90);
         return 0;
       },
       {0xB3, 0x07, 0x5A}},
      {"volume masked to 7 bits",
       [](MidiPort& p) {
         // 200 is 0xC8; keeping the low seven bits gives 0x48, that is 72.
         p.SetVolume(2, 200);
         return 0;
       },
       {0xB2, 0x07, 0x48}},
      {"all notes off", [](MidiPort& p) { return p.AllNotesOff(9); }, {0xB9, 0x7B, 0x00}},
      {"pitch bend centre", [](MidiPort& p) { return p.PitchBend(0, 64); }, {0xE0, 0x00, 0x40}},
      {"pitch bend top", [](MidiPort& p) { return p.PitchBend(1, 127); }, {0xE1, 0x00, 0x7F}},
      {"raw message, low bytes only",
       [](MidiPort& p) { return p.Send(0x190, 0x13C, 0x264); },
       {0x90, 0x3C, 0x64}},
  };
}

// Each case gets its own recorder and port, so nothing a former case sent or held can show up in
// the bytes compared.
TEST(MidiPort, EachCallSendsExactlyItsBytes) {
  for (const CallCase& c : Calls()) {
    MidiRecorder recorder;
    MidiPort port(recorder);
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(c.call(port), kMidiOk) << c.name;
    // Comparing the whole list also proves that the call sent one message and no extra ones.
    EXPECT_EQ(recorder.Messages(), std::vector<Bytes>{c.want}) << c.name;
  }
}

TEST(MidiPort, AClosedPortDropsEveryCallWithResultFive) {
  for (const CallCase& c : Calls()) {
    MidiRecorder recorder;
    MidiPort port(recorder);
    const int result = c.call(port);
    // Calls that report a result report 5; the others have nothing to report.
    if (result != kMidiOk) {
      EXPECT_EQ(result, kMidiInvalidHandle) << c.name;
    }
    EXPECT_TRUE(recorder.events.empty()) << c.name;
  }
  // The loop has to let kMidiOk through because the void calls give it, so the calls that do
  // return a result are checked here one by one.
  MidiRecorder recorder;
  MidiPort port(recorder);
  EXPECT_EQ(port.NoteOn(0, 60, 100), kMidiInvalidHandle);
  EXPECT_EQ(port.AllNotesOff(0), kMidiInvalidHandle);
  EXPECT_EQ(port.PitchBend(0, 64), kMidiInvalidHandle);
  EXPECT_EQ(port.Send(0x90, 1, 2), kMidiInvalidHandle);
}

TEST(MidiPort, ConstructorOpensNothing) {
  MidiRecorder recorder;
  MidiPort port(recorder);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.device_id, 0);
  for (int p : port.programs) EXPECT_EQ(p, 0);
  EXPECT_TRUE(recorder.events.empty());
}

// The 18 events are one open, one message for each of the 16 channels and one close. The order
// matters: a closed device could no longer be silenced.
TEST(MidiPort, CloseSendsSixteenAllNotesOffAscendingThenClosesTheDevice) {
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Open();
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  ASSERT_EQ(recorder.events.size(), 18u);
  EXPECT_EQ(recorder.events.front().kind, MidiRecorder::Event::kOpen);
  EXPECT_EQ(recorder.events.back().kind, MidiRecorder::Event::kClose);
  const auto messages = recorder.Messages();
  ASSERT_EQ(messages.size(), 16u);
  for (int ch = 0; ch < 16; ++ch) {
    // The channel is the low half of the status byte, so channel 9 gives B9 7B 00. The parentheses
    // around Bytes keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(messages[ch], (Bytes{static_cast<uint8_t>(0xB0 + ch), 0x7B, 0x00})) << ch;
  }
}

TEST(MidiPort, CloseOnAClosedPortDoesNothingSoClosingTwiceIsHarmless) {
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Close();
  EXPECT_TRUE(recorder.events.empty());
  port.Open();
  port.Close();
  const size_t after_first = recorder.events.size();
  port.Close();
  EXPECT_EQ(recorder.events.size(), after_first);
}

TEST(MidiPort, DestructorClosesAnOpenDevice) {
  // The recorder lives outside the inner block so that it outlasts the port and can still be read
  // after the port's destructor has run.
  MidiRecorder recorder;
  {
    MidiPort port(recorder);
    port.Open();
  }
  EXPECT_EQ(recorder.OpenCount(), 0);
  EXPECT_EQ(recorder.Messages().size(), 16u);
}

TEST(MidiPort, ProgramChangeRemembersTheProgramOpenOrNot) {
  for (bool open : {false, true}) {
    MidiRecorder recorder;
    MidiPort port(recorder);
    if (open) port.Open();
    port.ProgramChange(0, 11);
    port.ProgramChange(15, 127);
    port.ProgramChange(1, 300);  // out of range: sent as its low byte, remembered as given
    EXPECT_EQ(port.programs[0], 11) << open;
    EXPECT_EQ(port.programs[15], 127) << open;
    EXPECT_EQ(port.programs[1], 300) << open;
    // The closed port fills the same programs entries although no message reached the recorder.
    EXPECT_EQ(recorder.Messages().size(), open ? 3u : 0u);
  }
}

TEST(MidiPort, ProgramChangeOnAChannelOutsideTheSixteenIsSentButNotKept) {
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Open();
  port.ProgramChange(16, 5);
  port.ProgramChange(-1, 5);
  for (int p : port.programs) EXPECT_EQ(p, 0);
  // The channel is added to 0xC0, so 16 gives 0xD0 and -1 gives 0xBF. These are other kinds of
  // message: channel pressure carries one data byte, control change two, hence the trailing zero
  // in the second.
  EXPECT_EQ(recorder.Messages(), (std::vector<Bytes>{{0xD0, 0x05}, {0xBF, 0x05, 0x00}}));
}

TEST(MidiPort, WithNoDeviceOpenLeavesThePortClosed) {
  MidiRecorder recorder;
  // An empty name list stands for a machine without MIDI devices.
  recorder.device_names.clear();
  MidiPort port(recorder);
  EXPECT_EQ(port.DeviceCount(), 0u);
  port.Open();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.NoteOn(0, 60, 100), kMidiInvalidHandle);
  port.ProgramChange(0, 40);
  EXPECT_EQ(port.programs[0], 40);
  EXPECT_TRUE(recorder.events.empty());
}

// With devices A and B the ids 0 and 1 exist and -1 asks for the default. 2 lies past the end, -2
// is no valid id, and the refused case names a device that exists but will not open.
TEST(MidiPort, OpensTheChosenDeviceOrTheDefaultAndStaysClosedWhenRefused) {
  struct Case {
    int device_id;
    bool refused;
    bool want_open;
  } cases[] = {{0, false, true},  {1, false, true}, {-1, false, true},
               {2, false, false}, {1, true, false}, {-2, false, false}};
  for (const Case& c : cases) {
    MidiRecorder recorder;
    recorder.device_names = {"A", "B"};
    if (c.refused) recorder.refuse_open.insert(c.device_id);
    MidiPort port(recorder);
    // The id must be set before Open, which picks the device by it.
    port.device_id = c.device_id;
    port.Open();
    EXPECT_EQ(port.IsOpen(), c.want_open) << c.device_id;
    // The last event is looked at only after a successful open, since back() on an empty list is
    // undefined. It holds the id as asked for, so the default shows as -1.
    if (c.want_open) {
      EXPECT_EQ(recorder.events.back().device, c.device_id);
    }
  }
}

// Two strings may hold one key of a channel: the second restarts it, and only the last to let go
// ends it. On the wire every note on has exactly one note off after it.
TEST(MidiPort, AKeyHeldByMoreThanOneStringEndsWithTheLast) {
  struct Note {
    int channel, note, velocity;
  };
  struct Case {
    const char* name;
    std::vector<Note> calls;
    std::vector<Bytes> want;
  } cases[] = {
      {"one string", {{0, 60, 100}, {0, 60, 0}}, {{0x90, 60, 100}, {0x90, 60, 0}}},
      {"the second restarts the key; the first's end ends nothing",
       {{0, 60, 100}, {0, 60, 90}, {0, 60, 0}, {0, 60, 0}},
       {{0x90, 60, 100}, {0x90, 60, 0}, {0x90, 60, 90}, {0x90, 60, 0}}},
      {"three strings",
       {{1, 70, 80}, {1, 70, 81}, {1, 70, 0}, {1, 70, 82}, {1, 70, 0}, {1, 70, 0}},
       {{0x91, 70, 80},
        {0x91, 70, 0},
        {0x91, 70, 81},
        {0x91, 70, 0},
        {0x91, 70, 82},
        {0x91, 70, 0}}},
      {"other channels and keys are other notes",
       {{0, 60, 100}, {1, 60, 100}, {0, 61, 100}, {0, 60, 0}, {1, 60, 0}, {0, 61, 0}},
       {{0x90, 60, 100},
        {0x91, 60, 100},
        {0x90, 61, 100},
        {0x90, 60, 0},
        {0x91, 60, 0},
        {0x90, 61, 0}}},
      {"a note off for a key no string holds goes out", {{0, 60, 0}}, {{0x90, 60, 0}}},
  };
  for (const Case& c : cases) {
    MidiRecorder recorder;
    MidiPort port(recorder);
    port.Open();
    // Velocity 0 lets go of the key. In the second case the holders go 1, 2, 1, 0: the second note
    // on sends an off and then its own on, the first release sends nothing, and the last sends the
    // off.
    for (const Note& n : c.calls) port.NoteOn(n.channel, n.note, n.velocity);
    EXPECT_EQ(recorder.Messages(), c.want) << c.name;
    // The unmatched note off must leave the count at 0 too, not below it, or the next note on
    // would be counted wrongly.
    EXPECT_EQ(port.Holders(0, 60), 0) << c.name;
  }
}

// A change of device ends the sound, not the strings' notes: they still end one by one, and a
// string that started its note on the new device keeps it until its own end.
TEST(MidiPort, HoldersOutliveAChangeOfDevice) {
  MidiRecorder recorder;
  recorder.device_names = {"A", "B"};
  MidiPort port(recorder);
  port.Open();
  port.NoteOn(0, 60, 100);  // string 1, on device A
  port.Detach().reset();    // all notes off on A, which then closes
  // The new device is opened first and then handed to the port together with its id.
  port.Attach(1, port.OpenDevice(1));
  port.NoteOn(0, 60, 90);  // string 2, on device B
  // Counted after string 2 has started, so that only what the first release sends could change it.
  const size_t before = recorder.Messages().size();
  port.NoteOn(0, 60, 0);  // string 1 ends: string 2 still sounds
  EXPECT_EQ(recorder.Messages().size(), before);
  // The holder count goes from 1 to 0 here, so this release reaches the wire, on device B.
  port.NoteOn(0, 60, 0);
  EXPECT_EQ(recorder.Messages().back(), (Bytes{0x90, 60, 0}));
  EXPECT_EQ(recorder.events.back().device, 1);
}

TEST(MidiPort, NamesDevicesOrReportsAFailure) {
  MidiRecorder recorder;
  recorder.device_names = {"A", "B"};
  // Device 1 exists but its name cannot be read, while id 2 below does not exist at all; both must
  // report a failure.
  recorder.unnamed.insert(1);
  MidiPort port(recorder);
  std::string name;
  EXPECT_EQ(port.DeviceName(0, &name), kMidiOk);
  EXPECT_EQ(name, "A");
  EXPECT_NE(port.DeviceName(1, &name), kMidiOk);
  EXPECT_NE(port.DeviceName(2, &name), kMidiOk);
}

}  // namespace
}  // namespace tamble
