#include "model/SimulationClock.h"

#include <utility>

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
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

void SimulationClock::Run(Clock::time_point start) {
  NameThisThread();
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
    KeepLongest(longest_, Clock::now() - now);
    ticks_.fetch_add(1, std::memory_order_relaxed);
    ++n;
    lock.lock();
  }
}

}  // namespace tamble
