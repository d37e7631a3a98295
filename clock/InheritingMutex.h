// A mutex whose holder, while a thread of higher priority waits for it, runs at that waiter's
// priority. The simulation clock's thread runs in real time where the system allows it; with a
// plain mutex, a GUI thread that ordinary work (a compiler, a screen capture) preempts while it
// holds the model's lock would hold the tick up for a whole time slice of that work (priority
// inversion). Where the platform has no such mutex, it is a plain one.
#pragma once

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#define TAMBLE_INHERITING_MUTEX 1
#else
#include <mutex>
#endif

namespace tamble {

class InheritingMutex {
 public:
  InheritingMutex();
  ~InheritingMutex();
  InheritingMutex(const InheritingMutex&) = delete;
  InheritingMutex& operator=(const InheritingMutex&) = delete;

  void lock();
  void unlock();

 private:
#if defined(TAMBLE_INHERITING_MUTEX)
  pthread_mutex_t mutex_;
#else
  std::mutex mutex_;
#endif
};

}  // namespace tamble
