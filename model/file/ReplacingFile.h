// A file replaced all or nothing: everything goes to a new file beside the target, which Commit
// flushes to the disk and only then renames over the target. Dropped without a Commit, or on any
// failure, the new file is removed and the target stays exactly as it was. File names are UTF-8.
#pragma once

#include <cstdio>
#include <string>

#include "model/file/TextFile.h"

namespace tamble {

class ReplacingFile {
 public:
  // Creates the new file beside `path`. A symbolic link at `path` is written through, so the link
  // itself survives. Throws FileError when the target may not be written or no new file can be
  // made beside it.
  explicit ReplacingFile(const std::string& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The new file, open for reading and writing, for writers that work on a stream.
  std::FILE* Stream() { return file_; }
  // Its name, for libraries that write a file by name (the stream is then left alone).
  std::string TempPath() const;

  // Appends `bytes`; throws FileError on failure.
  void Write(const std::string& bytes);
  // Flushes the new file to the disk, gives it the old file's permissions and renames it over the
  // target. Throws FileError on failure.
  void Commit();
  // Gives up: removes the new file and throws FileError for the target with the reason of
  // `error_number` (an errno value; 0 for an unknown input/output error).
  [[noreturn]] void Fail(int error_number);
  // The same with a reason in words.
  [[noreturn]] void Fail(const std::string& reason);

 private:
  void Discard();

  std::string path_;    // the target as the caller named it, for messages
  std::string target_;  // the file replaced (a link resolved)
  std::string temp_;    // the new file
  std::FILE* file_ = nullptr;
  bool done_ = false;
};

// The reason for an errno value, in words (0 counts as an input/output error).
std::string ErrnoReason(int error_number);

}  // namespace tamble
