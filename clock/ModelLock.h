// The one lock over what the simulation and the windows share: the model and its MIDI port. The
// simulation clock's thread holds it for one step; the GUI thread holds it for each of its short
// edits (a mouse handler, a menu command, a tool window's handler, swapping in a loaded model) and
// never while it waits for the user or paints. The windows reach the model and the port only
// through a ModelEdit (clock/ModelEdit.h), which holds it.
#pragma once

#include <atomic>
#include <cassert>
#include <thread>

#include "clock/InheritingMutex.h"

// Whether the lock is checked wherever the model and the port are reached: in debug builds and in
// the sanitizer builds, which define TAMBLE_CHECK_LOCKS.
#if !defined(NDEBUG) || defined(TAMBLE_CHECK_LOCKS)
#define TAMBLE_LOCKS_CHECKED 1
#else
#define TAMBLE_LOCKS_CHECKED 0
#endif

// Stops the program when the calling thread does not hold `lock` (a ModelLock), where locks are
// checked; nothing elsewhere.
#if TAMBLE_LOCKS_CHECKED
#define TAMBLE_ASSERT_HELD(lock) ::tamble::CheckHeld(lock)
#else
#define TAMBLE_ASSERT_HELD(lock) ((void)0)
#endif

namespace tamble {

class ModelLock {
 public:
  ModelLock() = default;
  ModelLock(const ModelLock&) = delete;
  ModelLock& operator=(const ModelLock&) = delete;

  // Takes the lock, waiting while another thread holds it. The thread that holds it may take it
  // again: a handler that sets a control, whose own handler edits too, does not lock itself out.
  void lock() {
    if (HeldHere()) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth_ = 1;
  }
  // Gives back one take; the last one lets other threads in.
  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }
  // Whether the calling thread holds the lock. Checked (TAMBLE_ASSERT_HELD) wherever a thread
  // touches the model or the port.
  bool HeldHere() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }

 private:
  friend class ModelUnlocked;

  // The clock's thread may run in real time and the GUI thread does not: the holder inherits the
  // priority of whoever waits.
  InheritingMutex mutex_;
  // The holder, or no thread. Only the holder writes it, and a thread only ever compares it with
  // itself, so the order of other memory does not hang on it.
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // how many takes the holder has; touched only by the holder
};

// The lock held from construction to destruction, for whoever holds it without editing through a
// ModelEdit: the scene view copying a frame, a test holding the model still. A null lock (a scene
// view or a model used on one thread only, as in benchmarks) locks nothing.
class ModelLockGuard {
 public:
  explicit ModelLockGuard(ModelLock& lock) : lock_(&lock) { lock_->lock(); }
  explicit ModelLockGuard(ModelLock* lock) : lock_(lock) {
    if (lock_) lock_->lock();
  }
  ~ModelLockGuard() {
    if (lock_) lock_->unlock();
  }
  ModelLockGuard(const ModelLockGuard&) = delete;
  ModelLockGuard& operator=(const ModelLockGuard&) = delete;

 private:
  ModelLock* lock_;
};

// The lock given up for a while by a thread that may hold it (however many takes deep), and taken
// again just as deep afterwards. For the waits that must not hold it: stopping the clock waits for
// a step, and the step waits for the lock.
class ModelUnlocked {
 public:
  explicit ModelUnlocked(ModelLock& lock) : lock_(lock) {
    if (!lock_.HeldHere()) return;
    depth_ = lock_.depth_;
    lock_.depth_ = 1;
    lock_.unlock();
  }
  ~ModelUnlocked() {
    if (depth_ == 0) return;
    lock_.lock();
    lock_.depth_ = depth_;
  }
  ModelUnlocked(const ModelUnlocked&) = delete;
  ModelUnlocked& operator=(const ModelUnlocked&) = delete;

 private:
  ModelLock& lock_;
  int depth_ = 0;
};

// Stops the program, naming the fault, when the calling thread does not hold `lock`.
void CheckHeld(const ModelLock& lock);

}  // namespace tamble
