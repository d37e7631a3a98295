// The model's clock on its thread, through a port on a recorder: the MIDI clock it sends (Start
// before the first pulse, three pulses a tick, the tick's own messages after its pulse, Stop when
// it stops), the pause (notes end, Stop; a Song Position Pointer and Continue on resuming), and
// following: ticks only on the right incoming pulses, the pulses passed on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "clock/ModelClock.h"
#include "clock/Tempo.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

const Bytes kPulse = {0xF8};
const Bytes kStart = {0xFA};
const Bytes kContinue = {0xFB};
const Bytes kStop = {0xFC};
const Bytes kTickMark = {0xE0, 0, 64};  // what each tick sends

// A clock on a recorded port; each tick sends kTickMark.
struct Rig {
  Rig() {
    port.Open();
    recorder.events.clear();
    clock.SetTempo(kHighestTempoCenti);  // 25 ms ticks
  }
  ~Rig() { clock.Stop(); }

  // Waits (generously, for a busy machine) until `n` ticks have run in all.
  bool WaitForTicks(size_t n) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Ticks().size() < n) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
  }
  std::vector<ModelClock::TickInfo> Ticks() {
    ModelLockGuard hold(lock);
    return ticks;
  }
  std::vector<Bytes> Messages() {
    ModelLockGuard hold(lock);
    return recorder.Messages();
  }
  void Feed(const Bytes& bytes) { clock.Receive(bytes.data(), bytes.size()); }

  ModelLock lock;
  MidiRecorder recorder;
  MidiPort port{recorder};
  std::vector<ModelClock::TickInfo> ticks;  // under the lock
  int holds = 0;                            // under the lock
  ModelClock clock{lock, port,
                   [this](const ModelClock::TickInfo& info) {
                     ticks.push_back(info);
                     port.PitchBend(0, 64);
                   },
                   [this] { ++holds; }};
};

// The pulses between successive tick marks, and whether each mark came right after a pulse.
void ExpectThreePulsesATick(const std::vector<Bytes>& messages) {
  int pulses = -1;  // before the first mark
  for (size_t i = 0; i < messages.size(); ++i) {
    if (messages[i] == kPulse && pulses >= 0) ++pulses;
    if (messages[i] != kTickMark) continue;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(messages[i - 1], kPulse) << "message " << i << ": a tick's notes follow its pulse";
    if (pulses >= 0) {
      EXPECT_EQ(pulses, 3) << "before message " << i;
    }
    pulses = 0;
  }
}

TEST(ModelClock, SendsStartThenThreePulsesATickAndStopAtClosing) {
  Rig rig;
  rig.clock.SetSendClock(true);
  rig.clock.Start();
  ASSERT_TRUE(rig.WaitForTicks(6));
  rig.clock.Stop();
  rig.clock.SendStopIfStarted();
  const std::vector<Bytes> messages = rig.Messages();
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ(messages[0], kStart);
  EXPECT_EQ(messages[1], kPulse);
  EXPECT_EQ(messages[2], kTickMark);
  EXPECT_EQ(messages.back(), kStop);
  ExpectThreePulsesATick(messages);
  const std::vector<ModelClock::TickInfo> ticks = rig.Ticks();
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].index, int64_t(i));
  EXPECT_TRUE(ticks[0].new_grid);
  EXPECT_EQ(ticks[0].tempo_centi, kHighestTempoCenti);
  // Stopped once, it sends no second Stop.
  rig.clock.SendStopIfStarted();
  EXPECT_EQ(rig.Messages().size(), messages.size());
}

TEST(ModelClock, WithoutClockTheTicksSendOnlyTheirOwnMessages) {
  Rig rig;
  rig.clock.Start();
  ASSERT_TRUE(rig.WaitForTicks(3));
  rig.clock.Stop();
  rig.clock.SendStopIfStarted();
  for (const Bytes& message : rig.Messages()) EXPECT_EQ(message, kTickMark);
}

TEST(ModelClock, SwitchingTheClockOnStartsTheCountAndOffSendsStop) {
  Rig rig;
  rig.clock.Start();
  ASSERT_TRUE(rig.WaitForTicks(3));
  rig.clock.SetSendClock(true);
  const size_t ticks_before = rig.Ticks().size();
  ASSERT_TRUE(rig.WaitForTicks(ticks_before + 4));
  rig.clock.SetSendClock(false);
  const std::vector<Bytes> sent = rig.Messages();
  ASSERT_TRUE(rig.WaitForTicks(rig.Ticks().size() + 2));
  rig.clock.Stop();
  const std::vector<Bytes> messages = rig.Messages();

  // Start right before the pulse of the first tick after switching on, which counts as tick 0.
  size_t start = 0;
  while (start < sent.size() && sent[start] != kStart) ++start;
  ASSERT_LT(start + 2, sent.size());
  for (size_t i = 0; i < start; ++i) EXPECT_EQ(sent[i], kTickMark);
  EXPECT_EQ(sent[start + 1], kPulse);
  EXPECT_EQ(sent[start + 2], kTickMark);
  const std::vector<ModelClock::TickInfo> ticks = rig.Ticks();
  EXPECT_EQ(ticks[start].index, 0);
  EXPECT_TRUE(ticks[start].new_grid);
  EXPECT_EQ(ticks[start - 1].index, int64_t(start - 1));
  ExpectThreePulsesATick(std::vector<Bytes>(sent.begin() + static_cast<long>(start), sent.end()));
  // Off: Stop at once, and no pulse after it.
  EXPECT_EQ(sent.back(), kStop);
  for (size_t i = sent.size(); i < messages.size(); ++i) EXPECT_EQ(messages[i], kTickMark);
}

TEST(ModelClock, APauseEndsTheNotesSendsStopAndResumesWithThePointerAndContinue) {
  Rig rig;
  rig.clock.SetSendClock(true);
  rig.clock.Start();
  ASSERT_TRUE(rig.WaitForTicks(5));
  rig.clock.Pause();
  EXPECT_TRUE(rig.clock.Paused());
  const std::vector<Bytes> paused = rig.Messages();
  const size_t ticks_paused = rig.Ticks().size();
  EXPECT_EQ(paused.back(), kStop);
  {
    ModelLockGuard hold(rig.lock);
    EXPECT_EQ(rig.holds, 1);
  }
  // Paused, nothing moves, even when the clock is started again (a file opened meanwhile).
  rig.clock.Stop();
  rig.clock.Start();
  std::this_thread::sleep_for(milliseconds(120));
  EXPECT_EQ(rig.Messages().size(), paused.size());
  EXPECT_EQ(rig.Ticks().size(), ticks_paused);

  rig.clock.Resume();
  ASSERT_TRUE(rig.WaitForTicks(ticks_paused + 2));
  rig.clock.Stop();
  const std::vector<Bytes> messages = rig.Messages();
  ASSERT_GT(messages.size(), paused.size() + 4);
  const ModelClock::TickInfo resumed = rig.Ticks()[ticks_paused];
  // The first sixteenth (two ticks) not yet reached.
  const int64_t last = rig.Ticks()[ticks_paused - 1].index;
  EXPECT_EQ(resumed.index % 2, 0);
  EXPECT_GT(resumed.index, last);
  EXPECT_LE(resumed.index, last + 2);
  EXPECT_TRUE(resumed.new_grid);
  const int position = static_cast<int>(resumed.index / 2);
  EXPECT_EQ(messages[paused.size()],
            (Bytes{0xF2, uint8_t(position & 0x7F), uint8_t(position >> 7)}));
  EXPECT_EQ(messages[paused.size() + 1], kContinue);
  EXPECT_EQ(messages[paused.size() + 2], kPulse);
  EXPECT_EQ(messages[paused.size() + 3], kTickMark);
}

TEST(ModelClock, AFollowerTicksOnEveryThirdPulseAfterStartAndPassesTheClockOn) {
  Rig rig;
  rig.clock.SetSendClock(true);
  rig.clock.SetFollowing(true);
  EXPECT_EQ(rig.holds, 1) << "following begins with the notes ended";
  rig.holds = 0;
  rig.clock.Start();
  for (int i = 0; i < 2; ++i) rig.Feed(kPulse);  // before Start: nothing moves
  rig.Feed(kStart);
  for (int i = 0; i < 7; ++i) rig.Feed(kPulse);
  ASSERT_TRUE(rig.WaitForTicks(3));
  rig.Feed(kStop);
  for (int i = 0; i < 3; ++i) rig.Feed(kPulse);
  rig.Feed({0xF2, 4, 0});
  rig.Feed(kContinue);
  rig.Feed(kPulse);
  ASSERT_TRUE(rig.WaitForTicks(4));
  std::this_thread::sleep_for(milliseconds(50));
  rig.clock.Stop();

  std::vector<int64_t> indices;
  for (const ModelClock::TickInfo& tick : rig.Ticks()) {
    indices.push_back(tick.index);
    EXPECT_TRUE(tick.new_grid);
  }
  EXPECT_EQ(indices, (std::vector<int64_t>{0, 1, 2, 8}));
  {
    ModelLockGuard hold(rig.lock);
    EXPECT_EQ(rig.holds, 1);
  }
  // The clock as it came, each tick's message right after the pulse that stepped it.
  const std::vector<Bytes> want = {kPulse,    kPulse, kStart,    kPulse, kTickMark, kPulse,
                                   kPulse,    kPulse, kTickMark, kPulse, kPulse,    kPulse,
                                   kTickMark, kStop,  kPulse,    kPulse, kPulse,    {0xF2, 4, 0},
                                   kContinue, kPulse, kTickMark};
  EXPECT_EQ(rig.Messages(), want);
}

TEST(ModelClock, AFollowerWithoutClockSendsNothingAndAPauseSkipsItsTicks) {
  Rig rig;
  rig.clock.SetFollowing(true);
  rig.clock.Start();
  rig.Feed(kStart);
  rig.Feed(kPulse);
  ASSERT_TRUE(rig.WaitForTicks(1));
  rig.clock.Pause();
  for (int i = 0; i < 5; ++i) rig.Feed(kPulse);  // counted, but no tick
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(rig.Ticks().size(), 1u);
  rig.clock.Resume();
  rig.Feed(kPulse);
  ASSERT_TRUE(rig.WaitForTicks(2));
  rig.clock.Stop();
  const std::vector<ModelClock::TickInfo> ticks = rig.Ticks();
  EXPECT_EQ(ticks[1].index, 2) << "the count went on through the pause";
  EXPECT_EQ(rig.Messages(), (std::vector<Bytes>{kTickMark, kTickMark}));
}

}  // namespace
}  // namespace tamble
