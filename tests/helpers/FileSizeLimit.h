// A full disk, as tests make one: while a FileSizeLimit lives, no file of this process may grow
// beyond a number of bytes, and a write beyond fails (EFBIG, "File too large") instead of ending
// the process. Plain POSIX, for tests of every layer.
#pragma once

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

namespace tamble::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace tamble::testing
#endif
