// A fuzz target's scratch folder: made once, in memory where there is such a place (every write
// there costs no disk), and removed when the target exits.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tamble_fuzz {

inline std::string& ScratchFolderPath() {
  static std::string path;
  return path;
}

inline void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolderPath(), ignored);
}

inline const std::string& ScratchFolder() {
  std::string& path = ScratchFolderPath();
  if (path.empty()) {
    char pattern[] = "/dev/shm/tamble-fuzz-XXXXXX";
    char fallback[] = "/tmp/tamble-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    path = made;
    std::atexit(RemoveScratchFolder);
  }
  return path;
}

}  // namespace tamble_fuzz
