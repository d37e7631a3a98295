/*
 * Ties each format to its extensions, name and writer in one table, which both lookups search from
 * the top: by enumeration value, or by the extension of a path.
 */
#include "export/ExportFormat.h"

#include <algorithm>
#include <cctype>

#include "export/MidiFileExport.h"
#include "export/SoundFileExport.h"

namespace tamble {

namespace {

// Drops the SoundFont argument so that the MIDI writer fits the table's common signature.
void WriteMidi(const Performance& performance, const std::string& path, const std::string&,
               ExportProgress* progress) {
  WriteMidiFile(performance, path, progress);
}

}  // namespace

const std::vector<ExportFormatRow>& ExportFormats() {
  // Built on the first call and kept until the program ends, so row references handed out stay
  // valid.
  static const std::vector<ExportFormatRow> formats = {
      {ExportFormat::kMidi, "mid", "midi", "Standard MIDI File", false, &WriteMidi},
      {ExportFormat::kWav, "wav", nullptr, "WAV", true, &WriteWavFile},
      {ExportFormat::kFlac, "flac", nullptr, "FLAC", true, &WriteFlacFile},
      {ExportFormat::kOgg, "ogg", nullptr, "Ogg Vorbis", true, &WriteOggFile},
  };
  return formats;
}

const ExportFormatRow& ExportFormatRowOf(ExportFormat format) {
  for (const ExportFormatRow& row : ExportFormats()) {
    if (row.format == format) return row;
  }
  // Every value of the enumeration has its row.
  return ExportFormats().front();
}

std::optional<ExportFormat> ExportFormatOfPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a directory: in "a.b/take" the dot is at 1 and the
  // slash at 3, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ExportFormatRow& row : ExportFormats()) {
    if (extension == row.extension || (row.also_extension && extension == row.also_extension)) {
      return row.format;
    }
  }
  return std::nullopt;
}

ExportError::ExportError(Kind kind, const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot write \"" + path + "\": " + reason),
      kind_(kind),
      path_(path),
      reason_(reason) {}

}  // namespace tamble
