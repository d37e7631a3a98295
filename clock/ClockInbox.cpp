/*
 * Carries messages between two threads through a ring without locks, with a separate wake-up for
 * the sleeping reader. Both counters only grow; their difference is the number of waiting
 * messages, and the remainder by kSlots picks the slot.
 */
#include "clock/ClockInbox.h"

#if defined(__linux__)
#include <semaphore.h>
#include <time.h>

#include <cerrno>
#else
#include <condition_variable>
#include <mutex>
#endif

namespace tamble {

bool ClockInbox::Push(const IncomingMessage& message) {
  const size_t written = written_.load(std::memory_order_relaxed);
  // With 1030 written and 6 read, 1024 wait and the ring is full. The acquire ensures the reader
  // has finished copying a slot before it is reused.
  if (written - read_.load(std::memory_order_acquire) >= kSlots) return false;
  ring_[written % kSlots] = message;
  // Published after the slot is filled, so a reader that sees the new count sees the whole
  // message.
  written_.store(written + 1, std::memory_order_release);
  return true;
}

bool ClockInbox::Pop(IncomingMessage* message) {
  const size_t read = read_.load(std::memory_order_relaxed);
  if (read == written_.load(std::memory_order_acquire)) return false;
  *message = ring_[read % kSlots];
  read_.store(read + 1, std::memory_order_release);
  return true;
}

void ClockInbox::Clear() {
  // Messages pushed after this load stay for the next Pop.
  read_.store(written_.load(std::memory_order_acquire), std::memory_order_release);
}

#if defined(__linux__)

// A POSIX semaphore: sem_post is safe anywhere (even in a signal handler) and never waits, and
// sem_clockwait sleeps on the steady clock's own CLOCK_MONOTONIC.
struct ClockWake::State {
  sem_t semaphore;
};

ClockWake::ClockWake() : state_(std::make_unique<State>()) { sem_init(&state_->semaphore, 0, 0); }

ClockWake::~ClockWake() { sem_destroy(&state_->semaphore); }

void ClockWake::Post() { sem_post(&state_->semaphore); }

bool ClockWake::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  timespec at{};
  at.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  at.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  for (;;) {
    // The deadline is absolute, so retrying after a signal does not lengthen the wait.
    if (sem_clockwait(&state_->semaphore, CLOCK_MONOTONIC, &at) == 0) return true;
    if (errno != EINTR) return false;
  }
}

#else

struct ClockWake::State {
  std::mutex mutex;
  std::condition_variable posted;
  // Posts not yet taken by a wait; counting them keeps a post made while nobody sleeps.
  unsigned count = 0;
};

ClockWake::ClockWake() : state_(std::make_unique<State>()) {}

ClockWake::~ClockWake() = default;

void ClockWake::Post() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->count;
  }
  state_->posted.notify_one();
}

bool ClockWake::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (!state_->posted.wait_until(lock, deadline, [this] { return state_->count > 0; })) {
    return false;
  }
  --state_->count;
  return true;
}

#endif

}  // namespace tamble
