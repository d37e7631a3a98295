// The simulation's own clock: a thread that runs the tick every period, whatever the windows are
// doing. Tick n of a schedule is due at t0 + n × period on the steady clock, and the thread sleeps
// until that absolute time, so a tick that runs late does not push the ones after it. When the
// thread itself wakes more than a period late (the machine was suspended, or the thread got no
// processor), it does not burst through the missed ticks: it drops them, starts a new schedule from
// now and counts the event.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tamble {

class SimulationClock {
 public:
  using Clock = std::chrono::steady_clock;

  // `tick` runs on the clock's thread, one call at a time.
  SimulationClock(Clock::duration period, std::function<void()> tick);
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

  Clock::duration Period() const { return period_; }
  // Ticks run since the clock was made, over every start.
  uint64_t Ticks() const { return ticks_.load(std::memory_order_relaxed); }
  // How often the thread woke more than a period late and started a new schedule.
  uint64_t MissedDeadlines() const { return missed_.load(std::memory_order_relaxed); }
  // The latest the thread woke after a tick's deadline, and the longest a tick took (waiting for
  // what it locks included), over every start.
  Clock::duration LongestLateness() const { return Clock::duration(latest_.load()); }
  Clock::duration LongestTick() const { return Clock::duration(longest_.load()); }

 private:
  void Run(Clock::time_point start);
  // After a tick that took `took`, on a thread that was given real time when it started.
  void KeepRealTimeWhileTicksFit(Clock::duration took);

  const Clock::duration period_;
  const std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;  // Stop wakes the sleeping thread
  bool stopping_ = false;         // guarded by mutex_
  std::thread thread_;            // started and joined by the controlling thread only
  // Written only while stopped, so the thread that Start makes reads it without a lock.
  bool prefer_real_time_ = false;
  std::atomic<bool> real_time_{false};  // written by the clock's thread only
  std::atomic<uint64_t> ticks_{0};
  std::atomic<uint64_t> missed_{0};
  std::atomic<Clock::rep> latest_{0};   // written by the clock's thread only
  std::atomic<Clock::rep> longest_{0};  // written by the clock's thread only
};

}  // namespace tamble
