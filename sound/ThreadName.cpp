/*
 * Passes the name to pthreads for the calling thread on Linux and Apple systems.
 */
#include "sound/ThreadName.h"

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#endif

namespace tamble {

void NameThisThread(const char* name) {
#if defined(__linux__)
  // A longer name fails with ERANGE and leaves the old one; the result is ignored.
  pthread_setname_np(pthread_self(), name);
#elif defined(__APPLE__)
  pthread_setname_np(name);
#else
  (void)name;
#endif
}

}  // namespace tamble
