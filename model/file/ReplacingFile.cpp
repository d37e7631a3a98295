#include "model/file/ReplacingFile.h"

#include <cerrno>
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

std::FILE* CreateExclusively(const fs::path& name) {
  // "x": fail rather than share a name another writer has just taken.
#ifdef _WIN32
  return _wfopen(name.c_str(), L"w+bx");
#else
  return std::fopen(name.c_str(), "w+bx");
#endif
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

std::string ErrnoReason(int error_number) {
  return error_number != 0 ? std::strerror(error_number) : "Input/output error";
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
  fs::path target = fs::u8path(path);
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    fs::path resolved = fs::canonical(target, error);
    if (!error) target = resolved;  // a dangling link is replaced like a file
  }
  target_ = target.u8string();

  // A file the user may not write stays as it is, even where the folder would allow replacing it.
  if (const int error_number = WriteRefused(target)) {
    throw FileError(FileError::Action::kWrite, path_, ErrnoReason(error_number));
  }

  fs::path temp;
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    temp = TempNameBeside(target);
    errno = 0;
    file_ = CreateExclusively(temp);
    if (!file_ && errno != EEXIST) break;
  }
  if (!file_) throw FileError(FileError::Action::kWrite, path_, ErrnoReason(errno));
  temp_ = temp.u8string();
}

ReplacingFile::~ReplacingFile() {
  if (!done_) Discard();
}

std::string ReplacingFile::TempPath() const { return temp_; }

void ReplacingFile::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  fs::remove(fs::u8path(temp_), ignored);
  done_ = true;
}

void ReplacingFile::Fail(int error_number) { Fail(ErrnoReason(error_number)); }

void ReplacingFile::Fail(const std::string& reason) {
  Discard();
  throw FileError(FileError::Action::kWrite, path_, reason);
}

void ReplacingFile::Write(const std::string& bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
}

void ReplacingFile::Commit() {
  errno = 0;
  if (std::fflush(file_) != 0) Fail(errno);
  if (const int error_number = SyncFile(file_)) Fail(error_number);
  errno = 0;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) Fail(errno);

  // The replaced file's permissions carry over to its successor.
  const fs::path target = fs::u8path(target_);
  const fs::path temp = fs::u8path(temp_);
  std::error_code error;
  const fs::file_status old_status = fs::status(target, error);
  if (!error && fs::is_regular_file(old_status)) {
    fs::permissions(temp, old_status.permissions(), error);
  }

  fs::rename(temp, target, error);
  if (error) Fail(error.message());
  done_ = true;
  SyncFolder(target.parent_path());
}

}  // namespace tamble
