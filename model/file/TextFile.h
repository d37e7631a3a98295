// Reading a small text file whole, decoding its text into lines, and replacing a file all or
// nothing. File names are UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tamble {

// A file that could not be read or written. what() names the action, the file and the reason in
// plain English; the program shows the user its own text, built from action(), path() and reason().
class FileError : public std::runtime_error {
 public:
  enum class Action { kRead, kWrite };
  FileError(Action action, const std::string& path, const std::string& reason);
  Action action() const { return action_; }
  const std::string& path() const { return path_; }
  // The system's reason, as the system words it.
  const std::string& reason() const { return reason_; }

 private:
  Action action_;
  std::string path_;
  std::string reason_;
};

// Reads the whole file into *bytes and returns true. Returns false, quietly and without touching
// *bytes, when no file of that name exists (a folder of that name is no file). Throws FileError
// when the file exists but cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// The text of a file's bytes: a UTF-8 byte-order mark is dropped, a UTF-16 LE or BE one selects
// that encoding (the result is UTF-8); without one the bytes are single-byte text and kept as they
// are. Either way every ASCII character stands for itself and every other character is made of
// bytes of 0x80 and above.
std::string DecodeText(const std::string& bytes);

// Splits text into lines at CR LF, LF and CR. A line end at the very end starts no further line,
// so empty text has no lines at all.
std::vector<std::string> SplitLines(const std::string& text);

// Replaces the file at `path` with `bytes`, all or nothing: the bytes go to a new file in the same
// folder, which is flushed to the disk and only then renamed over the old one. On any failure the
// new file is removed, the old one is left as it was, and FileError is thrown. A symbolic link is
// written through, so the link itself survives.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace tamble
