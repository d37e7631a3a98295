// The settings file: a Windows-style INI text file, sections and keys found without regard to letter
// case. The file is read once, at the first read; later reads answer from what was read. Every
// write replaces the whole file at once (a new file renamed over the old one), so the file is never
// left half-written, and is made on top of the file as it is on disk then, so that what another
// hand put in it meanwhile stays. A key that exists is changed where it stands; a new key goes to
// the end of its section, a new section to the end of the file; lines are written as key=value.
//
// A file larger than a settings file can sensibly be (kLargestFile) is not read at all: every read
// gives its default, and nothing is ever written to it, so that it stays exactly as it is.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "settings/WindowPlacement.h"

namespace tamble {

// A write that did not reach the disk. what() is "<path> に書き込めません", then the reason on the
// next line.
class IniWriteError : public std::runtime_error {
 public:
  explicit IniWriteError(const std::string& message) : std::runtime_error(message) {}
};

class IniFile : public PlacementSettings {
 public:
  // Texts are read up to this many characters.
  static constexpr int kMaxTextLength = 2047;
  // A settings file holds a few kilobytes; one larger than this is no settings file to read.
  static constexpr qint64 kLargestFile = 1024 * 1024;  // bytes

  // What was read of the file (opaque outside IniFile.cpp).
  struct Contents;

  explicit IniFile(QString path);
  ~IniFile() override;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const QString& FileName() const { return path_; }

  // Whether the file was larger than kLargestFile when it was read (reading it if it has not been):
  // it is then neither read nor written.
  bool TooLarge();
  // What the user is told about a file TooLarge: its name and size, and that the defaults are used
  // and the file is left as it is. One line with `one_line`, else two.
  QString TooLargeMessage(bool one_line = false);

  // The key's value as an integer (decimal, or hexadecimal after "0x"); the default when the file,
  // section or key is missing or the value is no integer.
  int ReadInteger(const QString& section, const QString& key, int default_value) override;
  // An integer as above; any value other than 0 is true.
  bool ReadBool(const QString& section, const QString& key, bool default_value);
  // The text, up to kMaxTextLength characters; the default when the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& default_value);

  // Whether the file (with the collected writes) holds the key.
  bool HasKey(const QString& section, const QString& key) {
    return RawValue(section, key).has_value();
  }

  // Each write throws IniWriteError when the file cannot be replaced.
  void WriteInteger(const QString& section, const QString& key, int value) override;
  // "1" or "0".
  void WriteBool(const QString& section, const QString& key, bool value);
  // Line breaks cannot be kept in an INI line; they are dropped so that a text can never add lines
  // (and with them keys) to the file.
  void WriteString(const QString& section, const QString& key, const QString& value);

  // From here on, writes are only collected (reads see them) until CommitWrites puts them all into
  // the file in one replacement, so that a run of writes (the closing's) that fails or is cut short
  // leaves the file exactly as it was before the run.
  void BeginWrites();
  // Writes what was collected since BeginWrites, on top of the file as it is now; throws
  // IniWriteError when the file cannot be replaced. The collected writes are dropped either way.
  void CommitWrites();
  // Drops what was collected since BeginWrites, leaving the file untouched.
  void CancelWrites();

 private:
  struct PendingWrite {
    QString section;
    QString key;
    QString value;
  };
  void Write(const QString& section, const QString& key, const QString& value);
  // The value as the file holds it, with the collected writes applied; nothing when missing.
  std::optional<QString> RawValue(const QString& section, const QString& key);
  // The file as read; read now if it has not been yet.
  Contents& Loaded();
  // Puts `writes` into the file as it is on disk now and replaces it (unless that changes nothing);
  // what was read becomes the file as written. Throws IniWriteError.
  void WriteThrough(const std::vector<PendingWrite>& writes);

  QString path_;
  std::unique_ptr<Contents> loaded_;  // null until the first read
  bool collecting_ = false;
  std::vector<PendingWrite> pending_;
};

}  // namespace tamble
