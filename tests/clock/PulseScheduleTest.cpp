// The clock's musical time against a manual clock: the tempo's periods, the beats of the pulse
// schedule (ticks and the pulses between them, late wakes, tempo changes, Start, pause and
// Continue with its Song Position Pointer, both ends of the tempo range), and the follower's count
// of incoming pulses (Start, Stop, Continue, the pointer, pulses that stop coming) and its tempo.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "clock/ClockFollower.h"
#include "clock/PulseSchedule.h"
#include "clock/Tempo.h"

namespace tamble {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Cue = PulseSchedule::Cue;

Clock::time_point At(double ms) {
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}
double Ms(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

TEST(Tempo, PeriodsAndTheirInverse) {
  EXPECT_EQ(TickPeriod(kDefaultTempoCenti), milliseconds(50)) << "150 is today's 50 ms tick";
  EXPECT_EQ(TickPeriod(12000), microseconds(62500));
  EXPECT_EQ(TickPeriod(12800), nanoseconds(58'593'750));
  EXPECT_EQ(TickPeriod(kLowestTempoCenti), milliseconds(375));
  EXPECT_EQ(TickPeriod(kHighestTempoCenti), milliseconds(25));
  for (int centi = kLowestTempoCenti; centi <= kHighestTempoCenti; ++centi) {
    ASSERT_EQ(TempoCentiOfPeriod(TickPeriod(centi)), centi);
  }
  EXPECT_EQ(MicrosecondsPerQuarter(12800), 468'750);
  EXPECT_EQ(MicrosecondsPerQuarter(kDefaultTempoCenti), 400'000);
  struct Case {
    double bpm;
    int centi;
  };
  for (const Case& c : {Case{128, 12800}, Case{99.995, 10000}, Case{99.994, 9999}, Case{5, 2000},
                        Case{1e9, 30000}, Case{-3, 2000}, Case{std::nan(""), kDefaultTempoCenti}}) {
    EXPECT_EQ(TempoCentiOf(c.bpm), c.centi) << c.bpm;
  }
}

// One step of a schedule's life, and the beat it gives when it takes one.
struct Step {
  enum Op { kTake, kPeriod, kPulses, kCueStart, kPause, kBegin } op;
  double ms = 0;  // kTake: when the thread woke; kBegin: now; kPeriod: the new period
  // What the taken beat must be (kTake only).
  double due_ms = 0;
  int64_t pulse = 0;
  Cue cue = Cue::kNone;
  int song_position = 0;
  bool new_grid = false;
  bool late = false;
};

Step Take(double ms, double due_ms, int64_t pulse, bool new_grid = false, Cue cue = Cue::kNone,
          int song_position = 0, bool late = false) {
  return {Step::kTake, ms, due_ms, pulse, cue, song_position, new_grid, late};
}
// A beat taken on time.
Step OnTime(double due_ms, int64_t pulse, bool new_grid = false, Cue cue = Cue::kNone,
            int song_position = 0) {
  return Take(due_ms, due_ms, pulse, new_grid, cue, song_position);
}
Step Do(Step::Op op, double ms = 0) { return {op, ms}; }

struct ScheduleCase {
  const char* name;
  double period_ms;
  std::vector<Step> steps;
};

class PulseScheduleTable : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(PulseScheduleTable, GivesEachBeatItsDeadlineAndPlace) {
  const ScheduleCase& c = GetParam();
  PulseSchedule schedule(std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(c.period_ms)));
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (s.op) {
      case Step::kBegin: schedule.Begin(At(s.ms)); break;
      case Step::kPeriod:
        schedule.SetPeriod(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(s.ms)));
        break;
      case Step::kPulses: schedule.SetPulses(s.ms != 0); break;
      case Step::kCueStart: schedule.CueStart(); break;
      case Step::kPause: schedule.CueContinue(); break;
      case Step::kTake: {
        if (!s.late) {
          EXPECT_NEAR(Ms(schedule.Next().due), s.due_ms, 1e-3);
        }
        const PulseSchedule::Beat beat = schedule.Take(At(s.ms));
        EXPECT_NEAR(Ms(beat.due), s.due_ms, 1e-3);
        EXPECT_EQ(beat.pulse, s.pulse);
        EXPECT_EQ(beat.cue, s.cue);
        if (s.cue == Cue::kContinue) {
          EXPECT_EQ(beat.song_position, s.song_position);
        }
        EXPECT_EQ(beat.new_grid, s.new_grid);
        EXPECT_EQ(beat.late, s.late);
        break;
      }
    }
  }
}

const Step kPulsesOn = Do(Step::kPulses, 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, PulseScheduleTable,
    ::testing::Values(
        // Without clock the thread wakes for the ticks alone; the count still moves by three.
        ScheduleCase{
            "TicksOnly",
            30,
            {Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart), OnTime(60, 3), OnTime(90, 6),
             Take(121.5, 120, 9) /* woken a little late: its deadline */, OnTime(150, 12)}},
        ScheduleCase{"PulsesBetweenTicks",
                     30,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart),
                      OnTime(40, 1), OnTime(50, 2), OnTime(60, 3), OnTime(70, 4)}},
        // A slow beat does not push the next ones; one woken a period late starts a new grid.
        ScheduleCase{"LateWakes",
                     30,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart),
                      Take(45, 40, 1), OnTime(50, 2), Take(105, 105, 3, true, Cue::kNone, 0, true),
                      OnTime(115, 4), OnTime(125, 5), OnTime(135, 6)}},
        // A new tempo takes over at the next tick; the pulses before it keep the old grid.
        ScheduleCase{"TempoChange",
                     30,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart),
                      Do(Step::kPeriod, 60), OnTime(40, 1), OnTime(50, 2), OnTime(60, 3, true),
                      OnTime(80, 4), OnTime(100, 5), OnTime(120, 6), Do(Step::kPeriod, 15),
                      OnTime(140, 7), OnTime(160, 8), OnTime(180, 9, true), OnTime(185, 10)}},
        // Switching the clock on mid-tick: the next tick, on its own time, is pulse 0.
        ScheduleCase{
            "CueStart",
            30,
            {kPulsesOn, Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart), OnTime(40, 1),
             Do(Step::kCueStart), OnTime(60, 0, true, Cue::kStart), OnTime(70, 1)}},
        // A pause after pulse 7 resumes at the next sixteenth, pulse 12 (pointer 2), a period
        // after the resume.
        ScheduleCase{"PauseAndContinue",
                     30,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart),
                      OnTime(40, 1), OnTime(50, 2), OnTime(60, 3), OnTime(70, 4), OnTime(80, 5),
                      OnTime(90, 6), OnTime(100, 7), Do(Step::kPause), Do(Step::kBegin, 500),
                      OnTime(530, 12, true, Cue::kContinue, 2), OnTime(540, 13)}},
        // Without pulses between ticks, the next sixteenth is the next even tick.
        ScheduleCase{
            "PauseOnASixteenth",
            30,
            {Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart), OnTime(60, 3), Do(Step::kPause),
             Do(Step::kBegin, 200), OnTime(230, 6, true, Cue::kContinue, 1), OnTime(260, 9)}},
        // Paused before the first beat: Start, from 0.
        ScheduleCase{"PauseBeforeTheFirstBeat",
                     30,
                     {Do(Step::kBegin, 0), Do(Step::kPause), Do(Step::kBegin, 100),
                      OnTime(130, 0, true, Cue::kStart), OnTime(160, 3)}},
        // The thread stopped and started again (a file opened): the count goes on, no cue.
        ScheduleCase{"RestartedThread",
                     30,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(30, 0, true, Cue::kStart),
                      OnTime(40, 1), Do(Step::kBegin, 300), OnTime(310, 2), OnTime(320, 3, true)}},
        // The slowest and the fastest tempo: pulses 125 ms and 8.33 ms apart.
        ScheduleCase{"Slowest",
                     375,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(375, 0, true, Cue::kStart),
                      OnTime(500, 1), OnTime(625, 2), OnTime(750, 3)}},
        ScheduleCase{"Fastest",
                     25,
                     {kPulsesOn, Do(Step::kBegin, 0), OnTime(25, 0, true, Cue::kStart),
                      OnTime(25 + 25.0 / 3, 1), OnTime(25 + 50.0 / 3, 2), OnTime(50, 3)}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& c) { return c.param.name; });

TEST(PulseSchedule, ThirdsOfAPeriodDoNotDriftOverAnHour) {
  // At 150 a pulse is 16,666,666.67 ns: each is rounded on its own, never added up.
  PulseSchedule schedule(TickPeriod(kDefaultTempoCenti));
  schedule.SetPulses(true);
  schedule.Begin(At(0));
  const int64_t pulses = 60 * 60 * 20 * 3;  // an hour of ticks at 150
  PulseSchedule::Beat beat;
  for (int64_t k = 0; k <= pulses; ++k) beat = schedule.Take(schedule.Next().due);
  EXPECT_EQ(beat.pulse, pulses);
  EXPECT_EQ(beat.due - At(0), std::chrono::hours(1) + milliseconds(50));
}

TEST(PulseSchedule, APositionBeyondThePointerStartsAgainWithStart) {
  PulseSchedule schedule(milliseconds(1));
  schedule.Begin(At(0));
  // 16,383 sixteenths is as far as a pointer reaches: 32,766 ticks.
  for (int tick = 0; tick <= 32768; ++tick) schedule.Take(schedule.Next().due);
  schedule.CueContinue();
  schedule.Begin(At(100'000));
  const PulseSchedule::Beat beat = schedule.Take(schedule.Next().due);
  EXPECT_EQ(beat.pulse, 0);
  EXPECT_EQ(beat.cue, Cue::kStart);
}

// --- The follower --------------------------------------------------------------------------------

struct Message {
  std::vector<uint8_t> bytes;
  double ms;  // when it came
};
Message Pulse(double ms) { return {{0xF8}, ms}; }

struct FollowCase {
  const char* name;
  std::vector<Message> messages;
  std::vector<int64_t> ticks;  // the tick indices stepped, in order
  int holds;                   // how many Stops held the music
};

class FollowerTable : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowerTable, TicksOnTheRightPulses) {
  const FollowCase& c = GetParam();
  ClockFollower follower;
  std::vector<int64_t> ticks;
  int holds = 0;
  for (const Message& m : c.messages) {
    const ClockFollower::Reaction r = follower.Receive(m.bytes.data(), m.bytes.size(), At(m.ms));
    if (r.tick) ticks.push_back(r.tick_index);
    holds += r.hold;
    // Every clock message is passed on by a follower that sends clock; nothing else is.
    const uint8_t status = m.bytes[0];
    EXPECT_EQ(r.pass_on, status == 0xF8 || status == 0xFA || status == 0xFB || status == 0xFC ||
                             (status == 0xF2 && m.bytes.size() == 3));
  }
  EXPECT_EQ(ticks, c.ticks);
  EXPECT_EQ(holds, c.holds);
}

std::vector<Message> Pulses(double from_ms, int n, double every_ms = 25) {
  std::vector<Message> pulses;
  for (int i = 0; i < n; ++i) pulses.push_back(Pulse(from_ms + i * every_ms));
  return pulses;
}
std::vector<Message> Then(std::vector<Message> a, const std::vector<Message>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowerTable,
    ::testing::Values(
        FollowCase{"NothingBeforeStart", Pulses(0, 6), {}, 0},
        // The first pulse after Start steps tick 0, and every third pulse after it.
        FollowCase{"EveryThirdPulseFromStart",
                   Then(Then(Pulses(0, 2), {{{0xFA}, 60}}), Pulses(70, 7)),
                   {0, 1, 2},
                   0},
        FollowCase{"StopHoldsAndNothingAfterIt",
                   Then(Then({{{0xFA}, 0}}, Pulses(10, 4)), Then({{{0xFC}, 200}}, Pulses(210, 6))),
                   {0, 1},
                   1},
        // Continue without a pointer counts on from where Stop left it: pulse 4 came last.
        FollowCase{"ContinueCountsOn",
                   Then(Then({{{0xFA}, 0}}, Pulses(10, 4)),
                        Then({{{0xFC}, 200}, {{0xFB}, 300}}, Pulses(310, 6))),
                   {0, 1, 2, 3},
                   1},
        // A pointer while stopped: Continue starts at sixteenth 2, pulse 12, tick 4.
        FollowCase{"PointerThenContinue",
                   Then(Then({{{0xFA}, 0}}, Pulses(10, 2)),
                        Then({{{0xFC}, 100}, {{0xF2, 2, 0}, 110}, {{0xFB}, 120}}, Pulses(130, 4))),
                   {0, 4, 5},
                   1},
        // A pointer's high seven bits count 128 sixteenths each.
        FollowCase{"PointerHighBits",
                   Then({{{0xF2, 1, 1}, 0}, {{0xFB}, 10}}, Pulses(20, 1)),
                   {129 * 2},
                   0},
        // While running, a pointer is ignored, as MIDI has it; a short one is no pointer.
        FollowCase{"PointerWhileRunningIgnored",
                   Then(Then({{{0xFA}, 0}}, Pulses(10, 2)),
                        Then({{{0xF2, 20, 0}, 60}, {{0xF2, 5}, 61}}, Pulses(70, 2))),
                   {0, 1},
                   0},
        // Start again starts the count again.
        FollowCase{"StartAgain",
                   Then(Then({{{0xFA}, 0}}, Pulses(10, 2)), Then({{{0xFA}, 60}}, Pulses(70, 4))),
                   {0, 0, 1},
                   0},
        // Notes and other messages do nothing.
        FollowCase{"OtherMessagesIgnored",
                   Then({{{0xFA}, 0}, {{0x90, 60, 100}, 1}, {{0xFE}, 2}}, Pulses(10, 1)),
                   {0},
                   0}),
    [](const ::testing::TestParamInfo<FollowCase>& c) { return c.param.name; });

TEST(ClockFollower, MeasuresTheTempoAtBothEndsAndForgetsItWhenPulsesStop) {
  struct Case {
    int centi;
    double pulse_ms;
  };
  for (const Case& c : {Case{10000, 25.0}, Case{2000, 125.0}, Case{30000, 25.0 / 3},
                        Case{12000, 60000.0 / 120 / 24}}) {
    SCOPED_TRACE(c.centi);
    ClockFollower follower;
    EXPECT_EQ(follower.MeasuredTempoCenti(), 0);
    double t = 0;
    for (int i = 0; i < 30; ++i, t += c.pulse_ms) {
      follower.Receive(Pulse(t).bytes.data(), 1, At(t));
    }
    EXPECT_EQ(follower.MeasuredTempoCenti(), c.centi);
    EXPECT_EQ(follower.SteadyTempoCenti(), c.centi);
    EXPECT_TRUE(follower.PulsesComing(At(t)));
    EXPECT_FALSE(follower.PulsesComing(At(t + 1000)));
    // After a silence the gap counts for nothing: one pulse is no tempo yet.
    t += 5000;
    follower.Receive(Pulse(t).bytes.data(), 1, At(t));
    EXPECT_EQ(follower.MeasuredTempoCenti(), 0);
    EXPECT_TRUE(follower.PulsesComing(At(t)));
  }
}

TEST(ClockFollower, TheSteadyTempoIgnoresJitterAndFollowsAChange) {
  ClockFollower follower;
  double t = 0;
  // 100 BPM with a millisecond of jitter either way.
  for (int i = 0; i < 100; ++i) {
    t += 25 + (i % 2 ? 1.0 : -1.0);
    follower.Receive(Pulse(t).bytes.data(), 1, At(t));
  }
  EXPECT_NEAR(follower.SteadyTempoCenti(), 10000, 100);
  const int steady = follower.SteadyTempoCenti();
  for (int i = 0; i < 100; ++i) {
    t += 25 + (i % 3 ? 0.8 : -1.6);
    follower.Receive(Pulse(t).bytes.data(), 1, At(t));
  }
  EXPECT_EQ(follower.SteadyTempoCenti(), steady);
  // 110 BPM.
  for (int i = 0; i < 30; ++i) {
    t += 60000.0 / 110 / 24;
    follower.Receive(Pulse(t).bytes.data(), 1, At(t));
  }
  EXPECT_EQ(follower.SteadyTempoCenti(), 11000);
}

}  // namespace
}  // namespace tamble
