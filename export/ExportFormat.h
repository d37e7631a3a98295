// The kinds of file a performance can be written to, and what every writer shares: how it reports
// progress, is cancelled, and fails.
#pragma once

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>

namespace tamble {

enum class ExportFormat { kMidi, kWav, kFlac, kOgg };

// The format a file name asks for by its extension, in any letter case (".mid" or ".midi",
// ".wav", ".flac", ".ogg"); nothing for any other name.
std::optional<ExportFormat> ExportFormatOfPath(const std::string& path);
// The usual extension, without the dot: "mid", "wav", "flac", "ogg".
const char* ExportFormatExtension(ExportFormat format);
// Whether the format is sound rendered through a synthesizer (not a MIDI file).
inline bool IsAudioFormat(ExportFormat format) { return format != ExportFormat::kMidi; }

// Shared between a writer on a worker thread and whoever watches it.
struct ExportProgress {
  std::atomic<double> done{0.0};     // 0 to 1, written by the writer
  std::atomic<bool> cancel{false};   // set by the watcher; the writer stops soon after
};

// A file that could not be written. No file is left behind: the target holds what it held before.
class ExportError : public std::runtime_error {
 public:
  enum class Kind {
    kFile,           // reading or writing failed; `reason` says why (the system's words)
    kNoSoundFont,    // no General MIDI SoundFont was found to render sound with
    kBadSoundFont,   // the SoundFont `reason` names could not be loaded
    kEncoder,        // the sound file library refused; `reason` is its message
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
