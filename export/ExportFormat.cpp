#include "export/ExportFormat.h"

#include <algorithm>
#include <cctype>

namespace tamble {

namespace {

struct FormatName {
  const char* extension;
  ExportFormat format;
};

constexpr FormatName kExtensions[] = {
    {"mid", ExportFormat::kMidi},  {"midi", ExportFormat::kMidi}, {"wav", ExportFormat::kWav},
    {"flac", ExportFormat::kFlac}, {"ogg", ExportFormat::kOgg},
};

}  // namespace

std::optional<ExportFormat> ExportFormatOfPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatName& name : kExtensions) {
    if (extension == name.extension) return name.format;
  }
  return std::nullopt;
}

const char* ExportFormatExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::kMidi: return "mid";
    case ExportFormat::kWav: return "wav";
    case ExportFormat::kFlac: return "flac";
    case ExportFormat::kOgg: return "ogg";
  }
  return "";
}

ExportError::ExportError(Kind kind, const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot write \"" + path + "\": " + reason),
      kind_(kind),
      path_(path),
      reason_(reason) {}

}  // namespace tamble
