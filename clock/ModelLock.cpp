#include "clock/ModelLock.h"

#include <cstdio>
#include <cstdlib>

namespace tamble {

void CheckHeld(const ModelLock& lock) {
  if (lock.HeldHere()) return;
  // A thread touching the model or the port without the lock races the clock's thread: that is
  // never right, and the place where it happens is what the developer needs.
  std::fputs("tamble: the model or its port was reached without holding the model's lock\n",
             stderr);
  std::abort();
}

}  // namespace tamble
