#include "clock/SimulationClock.h"

#include <utility>

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#include <sched.h>
#elif defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tamble {

namespace {

// The thread's name in the system's tools (top -H, /proc/PID/task), so that its share shows apart.
void NameThisThread() {
#if defined(__linux__)
  pthread_setname_np(pthread_self(), "tamble-clock");
#elif defined(__APPLE__)
  pthread_setname_np("tamble-clock");
#endif
}

// Real-time scheduling for the calling thread, at the lowest real-time priority; false where the
// system refuses it (an ordinary user without a real-time allowance).
bool ScheduleThisThreadInRealTime() {
#if defined(__linux__) || defined(__APPLE__)
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
#elif defined(_WIN32)
  return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
#else
  return false;
#endif
}

// Ordinary scheduling for the calling thread again.
void ScheduleThisThreadOrdinarily() {
#if defined(__linux__) || defined(__APPLE__)
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
#elif defined(_WIN32)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
#endif
}

// Keeps the longer of `longest` and `d`; for the one thread that writes it.
void KeepLongest(std::atomic<SimulationClock::Clock::rep>& longest,
                 SimulationClock::Clock::duration d) {
  if (d.count() > longest.load(std::memory_order_relaxed)) {
    longest.store(d.count(), std::memory_order_relaxed);
  }
}

}  // namespace

SimulationClock::SimulationClock(Clock::duration period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)) {}

SimulationClock::~SimulationClock() { Stop(); }

void SimulationClock::Start() {
  if (thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread(&SimulationClock::Run, this, Clock::now());
}

void SimulationClock::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SimulationClock::KeepRealTimeWhileTicksFit(Clock::duration took) {
  const bool real_time = real_time_.load(std::memory_order_relaxed);
  if (real_time && took > period_) {
    // A model too large for the period keeps the thread busy without a pause: in real time it
    // would starve the windows (on one processor, all but entirely). It shares the processor as an
    // ordinary thread until its ticks fit again.
    ScheduleThisThreadOrdinarily();
    real_time_.store(false, std::memory_order_relaxed);
  } else if (!real_time && took < period_ / 2) {
    real_time_.store(ScheduleThisThreadInRealTime(), std::memory_order_relaxed);
  }
}

void SimulationClock::Run(Clock::time_point start) {
  NameThisThread();
  const bool allowed_real_time = prefer_real_time_ && ScheduleThisThreadInRealTime();
  real_time_.store(allowed_real_time, std::memory_order_relaxed);
  Clock::time_point t0 = start;
  int64_t n = 1;  // the tick due next, counted from t0
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const Clock::time_point due = t0 + n * period_;
    // An absolute deadline: however long the last tick took, this one is due on the grid.
    if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
    lock.unlock();
    const Clock::time_point now = Clock::now();
    KeepLongest(latest_, now - due);
    if (now - due > period_) {
      // Woke too late to keep the grid without a burst of catch-up ticks: the missed ones are
      // dropped, and a new schedule starts with this tick.
      missed_.fetch_add(1, std::memory_order_relaxed);
      t0 = now;
      n = 0;
    }
    tick_();
    const Clock::duration took = Clock::now() - now;
    KeepLongest(longest_, took);
    if (allowed_real_time) KeepRealTimeWhileTicksFit(took);
    ticks_.fetch_add(1, std::memory_order_relaxed);
    ++n;
    lock.lock();
  }
}

}  // namespace tamble
