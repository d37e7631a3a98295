// The simulation's own clock: a thread that runs the tick every period, whatever the windows are
// doing. Tick n of a schedule is due at t0 + n × period on the steady clock, and the thread sleeps
// until that absolute time, so a tick that runs late does not push the ones after it. When the
// thread itself wakes more than a period late (the machine was suspended, or the thread got no
// processor), it does not burst through the missed ticks: it drops them, starts a new schedule from
// now and counts the event.
//
// While MIDI clock is sent, the two pulses between ticks are beats of the same grid, each on its
// own deadline (clock/PulseSchedule.h). Following another program's clock instead, the thread
// keeps no deadlines of its own: it sleeps until a MIDI input's thread hands it a message
// (Deliver, which never blocks) and runs what follows from it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "clock/ClockInbox.h"
#include "clock/PulseSchedule.h"

namespace tamble {

class SimulationClock {
 public:
  using Clock = std::chrono::steady_clock;
  using Beat = PulseSchedule::Beat;

  // `tick` runs on the clock's thread, one call at a time, at every tick.
  SimulationClock(Clock::duration period, std::function<void()> tick);
  // `beat` runs on the clock's thread, one call at a time, at every beat: every tick, and the
  // pulses between ticks while SetPulses is on.
  SimulationClock(Clock::duration period, std::function<void(const Beat&)> beat);
  // Stops the clock.
  ~SimulationClock();
  SimulationClock(const SimulationClock&) = delete;
  SimulationClock& operator=(const SimulationClock&) = delete;

  // Starts a new schedule: the first tick is due one period from now. Nothing when running.
  void Start();
  // Waits for a tick in progress to end; no tick runs after it returns, until Start. Nothing when
  // stopped. Never call it from the tick itself, nor while holding a lock the tick waits for.
  void Stop();
  // Between Start and Stop. For the thread that starts and stops the clock.
  bool Running() const { return thread_.joinable(); }

  // From the next Start on, the thread asks for the system's real-time scheduling, at its lowest
  // priority: above every ordinary thread, so that a busy machine (a screen capture, a compiler)
  // does not delay a tick by a scheduler's time slice, yet below audio servers' own threads. Where
  // this user may not have it, the thread keeps ordinary scheduling. After a tick that took longer
  // than the period it goes back to ordinary scheduling, and returns to real time after a tick that
  // took less than half the period. For the controlling thread, while stopped.
  void PreferRealTime() { prefer_real_time_ = true; }
  // Whether the thread runs in real time now.
  bool RealTime() const { return real_time_.load(std::memory_order_relaxed); }

  // The period of the ticks: from the next tick on while running. Any thread.
  void SetPeriod(Clock::duration period);
  Clock::duration Period() const { return Clock::duration(period_.load()); }
  // Whether the pulses between ticks are beats too. Any thread.
  void SetPulses(bool on) { pulses_.store(on); }
  // The next tick counts as pulse 0 again, with Start before it. Any thread.
  void CueStart() { cue_start_.store(true); }
  // After a pause: the next beat comes at the first sixteenth not yet reached, with a Song
  // Position Pointer and Continue before it. For the controlling thread, while stopped.
  void CueContinue();

  // From the next Start on, the thread follows: it keeps no deadlines and runs `follow` on every
  // message Deliver hands it, which returns whether it stepped a tick. Null: the thread keeps its
  // own deadlines again. Messages that waited meanwhile are dropped. For the controlling thread,
  // while stopped.
  void SetFollowing(std::function<bool(const IncomingMessage&)> follow);
  bool Following() const { return static_cast<bool>(follow_); }
  // Hands a message from a MIDI input's thread (one at a time) to the clock's thread, which
  // looks at it while following. Never blocks: false when the message had to be dropped.
  bool Deliver(const IncomingMessage& message);

  // Ticks run since the clock was made, over every start.
  uint64_t Ticks() const { return ticks_.load(std::memory_order_relaxed); }
  // How often the thread woke more than a period late and started a new schedule.
  uint64_t MissedDeadlines() const { return missed_.load(std::memory_order_relaxed); }
  // The latest the thread woke after a tick's deadline (following: after a message came), and
  // the longest a tick took (waiting for what it locks included), over every start.
  Clock::duration LongestLateness() const { return Clock::duration(latest_.load()); }
  Clock::duration LongestTick() const { return Clock::duration(longest_.load()); }

 private:
  void Run();
  void RunOwnBeats(bool allowed_real_time);
  void RunFollowing(bool allowed_real_time);
  // What other threads asked of the schedule since the last look. On the clock's thread while
  // running, on the controlling thread while stopped.
  void ApplyRequests();
  // After a tick that took `took`: the counts, and real time while ticks fit.
  void TickDone(Clock::duration took, bool allowed_real_time);
  // After a tick that took `took`, on a thread that was given real time when it started.
  void KeepRealTimeWhileTicksFit(Clock::duration took);

  const std::function<void(const Beat&)> beat_;
  // Touched by the clock's thread while running, by the controlling thread while stopped.
  PulseSchedule schedule_;
  std::function<bool(const IncomingMessage&)> follow_;  // set while stopped only
  ClockInbox inbox_;
  ClockWake wake_;  // Stop and Deliver wake the sleeping thread
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // started and joined by the controlling thread only
  std::atomic<Clock::rep> period_;
  std::atomic<bool> pulses_{false};
  std::atomic<bool> cue_start_{false};
  // Written only while stopped, so the thread that Start makes reads it without a lock.
  bool prefer_real_time_ = false;
  std::atomic<bool> real_time_{false};  // written by the clock's thread only
  std::atomic<uint64_t> ticks_{0};
  std::atomic<uint64_t> missed_{0};
  std::atomic<Clock::rep> latest_{0};   // written by the clock's thread only
  std::atomic<Clock::rep> longest_{0};  // written by the clock's thread only
};

}  // namespace tamble
