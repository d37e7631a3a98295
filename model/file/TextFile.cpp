/*
 * Carries text files between disk and memory. A read takes the raw bytes, which DecodeText turns
 * into text by their byte-order mark and SplitLines cuts into lines; each step works on the result
 * of the one before and keeps no state. Writing hands the bytes to a ReplacingFile. Failures of
 * the system surface as FileError, with the reason taken from errno.
 */
#include "model/file/TextFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "model/file/ReplacingFile.h"

namespace tamble {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::u8path(utf8); }

std::FILE* OpenForReading(const fs::path& name) {
#ifdef _WIN32
  return _wfopen(name.c_str(), L"rb");
#else
  return std::fopen(name.c_str(), "rb");
#endif
}

// Spreads the code over one to four bytes, six bits in each byte after the first: 0xE9 becomes
// 0xC3 0xA9.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// UTF-16 from `start` on to UTF-8. Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::string Utf16ToUtf8(const std::string& bytes, size_t start, bool little_endian) {
  // Joins the two bytes at `at`; the caller makes sure that at + 1 is still inside.
  auto unit = [&](size_t at) {
    const auto first = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]));
    const auto second = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1]));
    return little_endian ? first | second << 8 : first << 8 | second;
  };
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(bytes.size() / 2);
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    const uint32_t code = unit(at);
    // A high surrogate counts as half a pair only when a whole second unit follows.
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
      const uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half gives ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // extra step of 2 skips the low half.
        AppendUtf8(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00), &out);
        at += 2;
        continue;
      }
    }
    AppendUtf8(code >= 0xD800 && code < 0xE000 ? kReplacement : code, &out);
  }
  return out;
}

}  // namespace

FileError::FileError(Action action, const std::string& path, const std::string& reason)
    : std::runtime_error(std::string(action == Action::kRead ? "Cannot read" : "Cannot write") +
                         " \"" + path + "\": " + reason),
      action_(action),
      path_(path),
      reason_(reason) {}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  const fs::path name = PathOf(path);
  std::error_code ignored;
  // The status follows links, so a link to a missing file counts as no file.
  const fs::file_type type = fs::status(name, ignored).type();
  // Any other trouble finding out (say, a folder on the way that may not be searched) shows up as
  // a failure to open, with its reason.
  if (type == fs::file_type::not_found || type == fs::file_type::directory) return false;

  // Cleared so that a failure that sets no errno is not given a stale reason; 0 reads as an
  // input/output error.
  errno = 0;
  std::FILE* file = OpenForReading(name);
  if (!file) throw FileError(FileError::Action::kRead, path, ErrnoReason(errno));
  // Gathered apart from *bytes, which therefore stays untouched if a read fails halfway.
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    errno = 0;
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    data.append(buffer, got);
    // A full buffer may have more behind it; a short count means the end or an error, which ferror
    // tells apart. 70000 bytes come as 65536 and then 4464.
    if (got == sizeof buffer) continue;
    if (std::ferror(file)) {
      // Saved first, since fclose may change errno.
      const int error_number = errno;
      std::fclose(file);
      throw FileError(FileError::Action::kRead, path, ErrnoReason(error_number));
    }
    break;
  }
  std::fclose(file);
  *bytes = std::move(data);
  return true;
}

std::string DecodeText(const std::string& bytes) {
  // Unsigned, or a mark's bytes would compare as negative where char is signed.
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return bytes.substr(3);
  if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) return Utf16ToUtf8(bytes, 2, true);
  if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) return Utf16ToUtf8(bytes, 2, false);
  return bytes;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line: "a\r\n\nb" gives
    // "a", "" and "b".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The last line may lack a line end.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  // If Write or Commit throws, the new file has already been removed; the destructor then has
  // nothing left to do.
  ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tamble
