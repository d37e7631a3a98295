#include "model/TextFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tamble {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::u8path(utf8); }

std::FILE* OpenFile(const fs::path& name, bool writing) {
#ifdef _WIN32
  // "x": fail rather than share a name another writer has just taken.
  return _wfopen(name.c_str(), writing ? L"wbx" : L"rb");
#else
  return std::fopen(name.c_str(), writing ? "wbx" : "rb");
#endif
}

std::string Reason(int error_number) {
  return error_number != 0 ? std::strerror(error_number) : "Input/output error";
}

// Forces the file's data onto the disk, so that a crash after the rename cannot leave an empty file
// under the old name. Returns 0 or an errno value.
int SyncFile(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0 ? 0 : errno;
#else
  return fsync(fileno(file)) == 0 ? 0 : errno;
#endif
}

// Makes the rename itself durable. Best effort: the new contents are already safe on the disk.
void SyncFolder([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
#endif
}

// Whether an existing file may not be written: an errno value, or 0 when it may (or is not there).
int WriteRefused(const fs::path& target) {
  std::error_code error;
  if (!fs::is_regular_file(fs::status(target, error))) return 0;
#ifdef _WIN32
  return _waccess(target.c_str(), 2) == 0 ? 0 : errno;
#else
  return access(target.c_str(), W_OK) == 0 ? 0 : errno;
#endif
}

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
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
      const uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00), &out);
        at += 2;
        continue;
      }
    }
    AppendUtf8(code >= 0xD800 && code < 0xE000 ? kReplacement : code, &out);
  }
  return out;
}

// A name for the new file beside the target that no one is likely to hold. Not drawn from the
// program's shared random source, which must give the simulation the same sequence in every run.
fs::path TempNameBeside(const fs::path& target) {
  static std::random_device device;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(device()));
  fs::path name = target;
  name += suffix;
  return name;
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
  const fs::file_type type = fs::status(name, ignored).type();
  // Any other trouble finding out (say, a folder on the way that may not be searched) shows up as
  // a failure to open, with its reason.
  if (type == fs::file_type::not_found || type == fs::file_type::directory) return false;

  errno = 0;
  std::FILE* file = OpenFile(name, false);
  if (!file) throw FileError(FileError::Action::kRead, path, Reason(errno));
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    errno = 0;
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    data.append(buffer, got);
    if (got == sizeof buffer) continue;
    if (std::ferror(file)) {
      const int error_number = errno;
      std::fclose(file);
      throw FileError(FileError::Action::kRead, path, Reason(error_number));
    }
    break;
  }
  std::fclose(file);
  *bytes = std::move(data);
  return true;
}

std::string DecodeText(const std::string& bytes) {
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
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  fs::path target = PathOf(path);
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    fs::path resolved = fs::canonical(target, error);
    if (!error) target = resolved;  // a dangling link is replaced like a file
  }

  // A file the user may not write stays as it is, even where the folder would allow replacing it.
  if (const int error_number = WriteRefused(target)) {
    throw FileError(FileError::Action::kWrite, path, Reason(error_number));
  }

  // Take a fresh name beside the target; "x" refuses a name that someone else holds.
  fs::path temp;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 100 && !file; ++attempt) {
    temp = TempNameBeside(target);
    errno = 0;
    file = OpenFile(temp, true);
    if (!file && errno != EEXIST) break;
  }
  if (!file) throw FileError(FileError::Action::kWrite, path, Reason(errno));

  auto fail = [&](int error_number) {
    if (file) std::fclose(file);
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw FileError(FileError::Action::kWrite, path, Reason(error_number));
  };

  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) fail(errno);
  errno = 0;
  if (std::fflush(file) != 0) fail(errno);
  if (const int error_number = SyncFile(file)) fail(error_number);
  errno = 0;
  const int closed = std::fclose(file);
  file = nullptr;
  if (closed != 0) fail(errno);

  // The replaced file's permissions carry over to its successor.
  const fs::file_status old_status = fs::status(target, error);
  if (!error && fs::is_regular_file(old_status)) {
    fs::permissions(temp, old_status.permissions(), error);
  }

  fs::rename(temp, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw FileError(FileError::Action::kWrite, path, error.message());
  }
  SyncFolder(target.parent_path());
}

}  // namespace tamble
