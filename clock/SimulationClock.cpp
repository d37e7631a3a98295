#include "clock/SimulationClock.h"

#include <utility>

#include "sound/ThreadName.h"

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
    : SimulationClock(period, [tick = std::move(tick)](const Beat&) { tick(); }) {}

SimulationClock::SimulationClock(Clock::duration period, std::function<void(const Beat&)> beat)
    : beat_(std::move(beat)), schedule_(period), period_(period.count()) {}

SimulationClock::~SimulationClock() { Stop(); }

void SimulationClock::SetPeriod(Clock::duration period) { period_.store(period.count()); }

void SimulationClock::CueContinue() {
  ApplyRequests();
  schedule_.CueContinue();
}

void SimulationClock::SetFollowing(std::function<bool(const IncomingMessage&)> follow) {
  follow_ = std::move(follow);
  inbox_.Clear();
}

bool SimulationClock::Deliver(const IncomingMessage& message) {
  if (!inbox_.Push(message)) return false;
  wake_.Post();
  return true;
}

void SimulationClock::ApplyRequests() {
  const Clock::duration period(period_.load());
  if (period != schedule_.Period()) {
    // Stopped, the next start begins on the new period; running, the next tick does.
    if (thread_.joinable()) {
      schedule_.SetPeriod(period);
    } else {
      schedule_.ChangePeriodNow(period);
    }
  }
  schedule_.SetPulses(pulses_.load());
  if (cue_start_.exchange(false)) schedule_.CueStart();
}

void SimulationClock::Start() {
  if (thread_.joinable()) return;
  stopping_.store(false);
  ApplyRequests();
  schedule_.Begin(Clock::now());
  thread_ = std::thread(&SimulationClock::Run, this);
}

void SimulationClock::Stop() {
  if (!thread_.joinable()) return;
  stopping_.store(true);
  wake_.Post();
  thread_.join();
}

void SimulationClock::KeepRealTimeWhileTicksFit(Clock::duration took) {
  const bool real_time = real_time_.load(std::memory_order_relaxed);
  const Clock::duration period = Period();
  if (real_time && took > period) {
    // A model too large for the period keeps the thread busy without a pause: in real time it
    // would starve the windows (on one processor, all but entirely). It shares the processor as an
    // ordinary thread until its ticks fit again.
    ScheduleThisThreadOrdinarily();
    real_time_.store(false, std::memory_order_relaxed);
  } else if (!real_time && took < period / 2) {
    real_time_.store(ScheduleThisThreadInRealTime(), std::memory_order_relaxed);
  }
}

void SimulationClock::TickDone(Clock::duration took, bool allowed_real_time) {
  KeepLongest(longest_, took);
  if (allowed_real_time) KeepRealTimeWhileTicksFit(took);
  ticks_.fetch_add(1, std::memory_order_relaxed);
}

void SimulationClock::Run() {
  NameThisThread("tamble-clock");
  const bool allowed_real_time = prefer_real_time_ && ScheduleThisThreadInRealTime();
  real_time_.store(allowed_real_time, std::memory_order_relaxed);
  if (follow_) {
    RunFollowing(allowed_real_time);
  } else {
    RunOwnBeats(allowed_real_time);
  }
}

void SimulationClock::RunOwnBeats(bool allowed_real_time) {
  for (;;) {
    ApplyRequests();
    const Clock::time_point due = schedule_.Next().due;
    // An absolute deadline: however long the last tick took, this one is due on the grid. A
    // wake-up before it (a message for a follower, a stray post) only sends the thread back to
    // sleep.
    while (!stopping_.load() && Clock::now() < due) wake_.WaitUntil(due);
    if (stopping_.load()) return;
    const Clock::time_point now = Clock::now();
    KeepLongest(latest_, now - due);
    // Woke too late to keep the grid without a burst of catch-up beats, the schedule drops the
    // missed ones and starts a new grid with this beat.
    const Beat beat = schedule_.Take(now);
    if (beat.late) missed_.fetch_add(1, std::memory_order_relaxed);
    beat_(beat);
    if (beat.IsTick()) TickDone(Clock::now() - now, allowed_real_time);
  }
}

void SimulationClock::RunFollowing(bool allowed_real_time) {
  // No deadline of its own: a day is as good as forever, and a post ends it.
  constexpr std::chrono::hours kLongSleep(24);
  for (;;) {
    IncomingMessage message;
    while (!stopping_.load() && inbox_.Pop(&message)) {
      const Clock::time_point now = Clock::now();
      KeepLongest(latest_, now - message.at);
      if (follow_(message)) TickDone(Clock::now() - now, allowed_real_time);
    }
    if (stopping_.load()) return;
    wake_.WaitUntil(Clock::now() + kLongSleep);
  }
}

}  // namespace tamble
