/*
 * Builds the text of a recovery copy and reads it back. Two comment lines go before the model's
 * text: a fixed first line and the escaped path of the model file. Reading runs bytes through
 * decoding and line splitting, checks both lines, then unescapes the path and parses the model.
 */
#include "model/file/RecoveryFile.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "model/file/TextFile.h"

namespace tamble {

namespace {

const char kFirstLine[] = "; Tamble recovery copy";
const char kModelFilePrefix[] = "; of: ";
const char kLineEnd[] = "\r\n";

// A path on one line: '%', and every character below a space (a line break would end the line),
// as %XX.
std::string Escaped(const std::string& path) {
  std::string out;
  for (const char c : path) {
    // Unsigned, since a signed char would make the UTF-8 bytes from 0x80 up negative and so below
    // 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || byte < 0x20) {
      // Room for '%', two digits and the closing zero: a line feed becomes "%0A", '%' itself
      // "%25".
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string RecoveryFileText(const std::string& model_file, const std::string& model_text) {
  return std::string(kFirstLine) + kLineEnd + kModelFilePrefix + Escaped(model_file) + kLineEnd +
         model_text;
}

std::optional<RecoveredModel> ReadRecoveryFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return std::nullopt;
  const std::vector<std::string> lines = SplitLines(DecodeText(bytes));
  const std::string prefix = kModelFilePrefix;
  // An empty file has no lines and is refused here, before lines[0] is touched.
  if (lines.size() < 2 || lines[0] != kFirstLine ||
      lines[1].compare(0, prefix.size(), prefix) != 0) {
    throw FileError(FileError::Action::kRead, path, "not a Tamble recovery copy");
  }
  RecoveredModel recovered;
  recovered.model_file = Unescaped(lines[1].substr(prefix.size()));
  // The parser gets all the lines, the two comment lines included.
  std::optional<ModelFileContents> contents = ParseModelFileLines(lines);
  if (!contents) throw FileError(FileError::Action::kRead, path, "not a Tamble recovery copy");
  recovered.contents = std::move(*contents);
  return recovered;
}

}  // namespace tamble
