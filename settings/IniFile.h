// The settings file: a Windows-style INI text file, sections and keys found without regard to letter
// case. Every read sees the file as it is on disk; every write replaces the whole file at once (a
// new file renamed over the old one), so the file is never left half-written. A key that exists is
// changed where it stands; a new key goes to the end of its section, a new section to the end of the
// file; lines are written as key=value.
#pragma once

#include <QString>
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

  explicit IniFile(QString path);

  const QString& FileName() const { return path_; }

  // The key's value as an integer (decimal, or hexadecimal after "0x"); the default when the file,
  // section or key is missing or the value is no integer.
  int ReadInteger(const QString& section, const QString& key, int default_value) override;
  // An integer as above; any value other than 0 is true.
  bool ReadBool(const QString& section, const QString& key, bool default_value);
  // The text, up to kMaxTextLength characters; the default when the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& default_value);

  // Whether the file (with the collected writes) holds the key.
  bool HasKey(const QString& section, const QString& key) const {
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
  std::optional<QString> RawValue(const QString& section, const QString& key) const;

  QString path_;
  bool collecting_ = false;
  std::vector<PendingWrite> pending_;
};

}  // namespace tamble
