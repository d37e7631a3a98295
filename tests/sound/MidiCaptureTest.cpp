// The always-on capture: every message the port sends, open device or not, with its time; the last
// 15 minutes and no more than 32 MB; the channels' state at the start of what is kept; snapshots
// taken while another thread sends.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sound/MidiCapture.h"
#include "sound/devices/MidiRecorder.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define TAMBLE_HEAP_MEASURABLE 1
#endif

namespace tamble {
namespace {

constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kMinute = 60 * kSecond;

uint32_t Msg(int status, int data1, int data2 = 0) {
  return static_cast<uint32_t>(status | data1 << 8 | data2 << 16);
}

// A capture on a port, on a clock the test moves. The capture outlives the port, which tells it
// of the all notes off it sends when it closes.
struct Captured {
  explicit Captured(bool device_open) : capture(&clock), port(recorder) {
    port.SetListener(&capture);
    if (device_open) port.Open();
  }
  MidiRecorder recorder;
  ManualCaptureClock clock;
  MidiCapture capture;
  MidiPort port;
};

TEST(MidiCapture, KeepsEveryMessageThePortSendsWithItsTimeWhetherADeviceIsOpenOrNot) {
  for (const bool open : {true, false}) {
    Captured c(open);
    c.clock.now_us = 5 * kSecond;
    c.port.ProgramChange(0, 11);
    c.port.SetVolume(1, 90);
    c.clock.now_us += 1234;  // 1.234 ms later
    c.port.NoteOn(0, 64, 100);
    c.port.PitchBend(0, 70);
    c.clock.now_us += 50'000;
    c.port.NoteOn(0, 64, 0);
    c.port.AllNotesOff(1);
    c.clock.now_us += 7;
    const CaptureSnapshot snapshot = c.capture.Snapshot();
    const std::vector<TimedMessage> got = snapshot.Messages();
    const std::vector<TimedMessage> want = {
        {5'000'000, Msg(0xC0, 11)},      {5'000'000, Msg(0xB1, 7, 90)},
        {5'001'234, Msg(0x90, 64, 100)}, {5'001'234, Msg(0xE0, 0, 70)},
        {5'051'234, Msg(0x90, 64, 0)},   {5'051'234, Msg(0xB1, 123, 0)},
    };
    ASSERT_EQ(got.size(), want.size()) << "device open: " << open;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].time_us, want[i].time_us) << i;
      EXPECT_EQ(got[i].packed, want[i].packed) << i;
    }
    EXPECT_EQ(snapshot.taken_at_us, 5'051'241);
    EXPECT_TRUE(snapshot.HasNotes());
    EXPECT_EQ(snapshot.start, ChannelStates{}) << "General MIDI's state before anything was sent";
    // The device got the same messages as ever.
    EXPECT_EQ(c.recorder.Messages().size(), open ? want.size() : 0u);
  }
}

TEST(MidiCapture, TheSystemClockIsMonotonicAndFinerThanAMillisecond) {
  static_assert(std::chrono::steady_clock::is_steady);
  static_assert(std::chrono::steady_clock::period::num * 1000 <=
                std::chrono::steady_clock::period::den);
  MidiCapture capture;
  capture.OnSend(Msg(0x90, 60, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  capture.OnSend(Msg(0x90, 60, 0));
  const std::vector<TimedMessage> got = capture.Snapshot().Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_GE(got[1].time_us - got[0].time_us, 3000);
  EXPECT_LT(got[1].time_us - got[0].time_us, 1000 * 1000);
}

TEST(MidiCapture, AClockThatGoesBackKeepsTheOrderOfSending) {
  Captured c(false);
  c.clock.now_us = 10 * kSecond;
  c.port.NoteOn(0, 60, 1);
  c.clock.now_us = 3 * kSecond;
  c.port.NoteOn(0, 61, 1);
  const std::vector<TimedMessage> got = c.capture.Snapshot().Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].time_us, 10 * kSecond);
  EXPECT_EQ(got[1].packed, Msg(0x90, 61, 1));
}

// Messages older than 15 minutes go; what they set on the channels is where the rest starts.
TEST(MidiCapture, KeepsTheLastFifteenMinutesAndTheChannelsStateAtTheirStart) {
  Captured c(false);
  c.port.ProgramChange(0, 11);  // at 0
  c.port.SetVolume(0, 90);
  c.port.PitchBend(1, 20);
  c.clock.now_us = 1 * kMinute;
  c.port.ProgramChange(0, 40);
  c.port.NoteOn(0, 60, 100);
  c.clock.now_us = 2 * kMinute;
  c.port.NoteOn(0, 60, 0);

  // 15 minutes after the first messages, they are still kept; a moment later they are not.
  c.clock.now_us = 15 * kMinute;
  EXPECT_EQ(c.capture.Snapshot().size(), 6u);
  c.clock.now_us = 15 * kMinute + 1;
  CaptureSnapshot snapshot = c.capture.Snapshot();
  EXPECT_EQ(snapshot.size(), 3u);
  EXPECT_EQ(snapshot.start[0], (ChannelState{11, 90, 8192}));
  EXPECT_EQ(snapshot.start[1], (ChannelState{0, 100, 20 << 7}));

  c.clock.now_us = 16 * kMinute + 1;
  snapshot = c.capture.Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_FALSE(snapshot.HasNotes()) << "only the note off is left";
  EXPECT_EQ(snapshot.start[0], (ChannelState{40, 90, 8192}));

  // Sending drops what has aged, too.
  c.clock.now_us = 40 * kMinute;
  c.port.NoteOn(1, 50, 80);
  EXPECT_EQ(c.capture.MessageCount(), 1u);
  EXPECT_EQ(c.capture.DroppedForMemory(), 0u);
}

// The worst storm: more messages than 32 MB hold, within the 15 minutes. The oldest go first, the
// span shrinks, and the memory held stays under the limit.
TEST(MidiCapture, AStormOfNotesStaysWithinItsMemoryDroppingTheOldestFirst) {
#ifdef TAMBLE_HEAP_MEASURABLE
  const size_t heap_before = mallinfo2().uordblks;
#endif
  ManualCaptureClock clock;
  MidiCapture capture(&clock);
  // 24,000 messages a second: 6,000 strings each playing its shortest note (10 ticks).
  constexpr int64_t kMessages = 6'000'000;
  constexpr int64_t kPerSecond = 24'000;
  capture.OnSend(Msg(0xC0, 33));  // dropped long before the end: the start state keeps it
  size_t most_memory = 0;
  for (int64_t i = 0; i < kMessages; ++i) {
    clock.now_us = i * kSecond / kPerSecond;
    capture.OnSend(Msg(0x90, static_cast<int>(i % 128), static_cast<int>(i / 128 % 128)));
    if (i % 100'000 == 0) most_memory = std::max(most_memory, capture.MemoryBytes());
  }
  most_memory = std::max(most_memory, capture.MemoryBytes());
  EXPECT_LE(most_memory, MidiCapture::kMemoryLimitBytes);
#ifdef TAMBLE_HEAP_MEASURABLE
  const size_t heap_growth = mallinfo2().uordblks - heap_before;
  EXPECT_LE(heap_growth, MidiCapture::kMemoryLimitBytes);
#endif

  const CaptureSnapshot snapshot = capture.Snapshot();
  const std::vector<TimedMessage> kept = snapshot.Messages();
  ASSERT_FALSE(kept.empty());
  EXPECT_GT(kept.size(), size_t{3'900'000}) << "8 bytes a message";
  EXPECT_EQ(capture.DroppedForMemory(), static_cast<size_t>(kMessages + 1) - kept.size());
  // The newest messages, none missing, in order.
  const int64_t first = kMessages - static_cast<int64_t>(kept.size());
  for (size_t k = 0; k < kept.size(); k += 997) {
    const int64_t i = first + static_cast<int64_t>(k);
    EXPECT_EQ(kept[k].packed,
              Msg(0x90, static_cast<int>(i % 128), static_cast<int>(i / 128 % 128)));
    EXPECT_EQ(kept[k].time_us, i * kSecond / kPerSecond);
  }
  EXPECT_EQ(kept.back().time_us, (kMessages - 1) * kSecond / kPerSecond);
  EXPECT_EQ(snapshot.start[0].program, 33);
  const double span_seconds =
      static_cast<double>(kept.back().time_us - kept.front().time_us) / kSecond;
  EXPECT_LT(span_seconds, 15 * 60);
  EXPECT_GT(span_seconds, 160);  // about 166 s at this rate
}

// A snapshot taken while another thread sends holds a run of messages without gap or tear.
TEST(MidiCapture, SnapshotsWhileAnotherThreadSendsAreWhole) {
  ManualCaptureClock clock;  // never moves: the order alone tells the messages apart
  MidiCapture capture(&clock);
  std::atomic<bool> finished{false};
  constexpr uint32_t kMessages = 3'000'000;
  std::thread sender([&] {
    for (uint32_t i = 0; i < kMessages; ++i) capture.OnSend(i);
    finished = true;
  });
  int taken_midway = 0;
  while (!finished) {
    const std::vector<TimedMessage> got = capture.Snapshot().Messages();
    if (!got.empty() && got.size() < kMessages) ++taken_midway;
    for (size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].packed, k) << "snapshot " << taken_midway << " at " << k;
    }
  }
  sender.join();
  EXPECT_GT(taken_midway, 0);
  EXPECT_EQ(capture.Snapshot().size(), kMessages);
}

}  // namespace
}  // namespace tamble
