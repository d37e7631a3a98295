// The kinds of file a performance can be written to, one row each in one table, and what every
// writer shares: how it reports progress, is cancelled, and fails.
#pragma once

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamble {

struct ExportProgress;
struct Performance;

enum class ExportFormat { kMidi, kWav, kFlac, kOgg };

// One kind of file. Its writer writes a performance to a path all or nothing, rendering sound with
// a SoundFont where the format is sound; it throws ExportError, or ExportCancelled once `progress`
// (may be null) asks for it.
struct ExportFormatRow {
  ExportFormat format;
  const char* extension;       // the usual one, without the dot: "mid"
  const char* also_extension;  // one more that names the format ("midi"); or null
  const char* name;            // what the save dialog calls the format: "Standard MIDI File"
  bool renders_sound;          // sound through a synthesizer (needs a SoundFont), not MIDI
  void (*write)(const Performance& performance, const std::string& path,
                const std::string& soundfont, ExportProgress* progress);
};

// Every format, in the order the save dialog offers them.
const std::vector<ExportFormatRow>& ExportFormats();
// The row of `format`.
const ExportFormatRow& ExportFormatRowOf(ExportFormat format);

// The format a file name asks for by its extension, in any letter case (".mid" or ".midi",
// ".wav", ".flac", ".ogg"); nothing for any other name.
std::optional<ExportFormat> ExportFormatOfPath(const std::string& path);
// The usual extension, without the dot: "mid", "wav", "flac", "ogg".
inline const char* ExportFormatExtension(ExportFormat format) {
  return ExportFormatRowOf(format).extension;
}

// Shared between a writer on a worker thread and whoever watches it.
struct ExportProgress {
  std::atomic<double> done{0.0};    // 0 to 1, written by the writer
  std::atomic<bool> cancel{false};  // set by the watcher; the writer stops soon after
};

// A file that could not be written. No file is left behind: the target holds what it held before.
class ExportError : public std::runtime_error {
 public:
  enum class Kind {
    kFile,          // reading or writing failed; `reason` says why (the system's words)
    kNoSoundFont,   // no General MIDI SoundFont was found to render sound with
    kBadSoundFont,  // the SoundFont `reason` names could not be loaded
    kEncoder,       // the sound file library refused; `reason` is its message
  };
  ExportError(Kind kind, const std::string& path, const std::string& reason);
  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  Kind kind_;
  std::string path_;
  std::string reason_;
};

// The writer stopped because it was asked to; nothing was written.
class ExportCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "export cancelled"; }
};

}  // namespace tamble
