#include "clock/InheritingMutex.h"

#include <cstdlib>

namespace tamble {

#if defined(TAMBLE_INHERITING_MUTEX)

InheritingMutex::InheritingMutex() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // A system without priority inheritance still gets a working (plain) mutex.
  if (pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) != 0 ||
      pthread_mutex_init(&mutex_, &attributes) != 0) {
    if (pthread_mutex_init(&mutex_, nullptr) != 0) std::abort();
  }
  pthread_mutexattr_destroy(&attributes);
}

InheritingMutex::~InheritingMutex() { pthread_mutex_destroy(&mutex_); }

void InheritingMutex::lock() {
  // Fails only on a misuse (a deadlock with itself, a corrupt mutex): going on unlocked would let
  // two threads into the model at once.
  if (pthread_mutex_lock(&mutex_) != 0) std::abort();
}

void InheritingMutex::unlock() { pthread_mutex_unlock(&mutex_); }

#else

InheritingMutex::InheritingMutex() = default;
InheritingMutex::~InheritingMutex() = default;
void InheritingMutex::lock() { mutex_.lock(); }
void InheritingMutex::unlock() { mutex_.unlock(); }

#endif

}  // namespace tamble
