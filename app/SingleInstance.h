// Only one copy of the program runs per user: a lock file named "Tamble_is_running" in the user's
// runtime folder. The system drops the lock when the process ends, also after a crash.
#pragma once

#include <QLockFile>
#include <memory>

namespace tamble {

class SingleInstanceLock {
 public:
  static constexpr const char* kName = "Tamble_is_running";

  // False only when another running copy holds the lock. A lock that cannot be made at all (no
  // writable runtime folder) lets the program run unguarded rather than not at all.
  bool TryAcquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace tamble
