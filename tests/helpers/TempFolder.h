// A fresh folder under the test framework's temporary folder, removed with everything in it when
// the test ends. Tests write their files here and nowhere else. For the GoogleTest programs of
// every layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace tamble::testing {

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    const std::filesystem::path base = ::testing::TempDir();
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("tamble-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;
    }
    ADD_FAILURE() << "no temporary folder under " << base;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The full name of a file in the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The bytes of a file in the folder (none when it cannot be read), and a file written.
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  // The names of everything in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string TempFolder::Read(const std::string& name) const { return ReadBytes(File(name)); }

inline void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  WriteBytes(File(name), bytes);
}

}  // namespace tamble::testing
