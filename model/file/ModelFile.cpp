#include "model/file/ModelFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/Numeric.h"
#include "model/Structure.h"
#include "model/file/TextFile.h"
#include "model/file/TextSplit.h"

namespace tamble {

namespace {

const char kBallsHeader[] = "[Node]";
const char kStringsHeader[] = "[Bond]";
const std::string kTab = "\t";
const char kLineEnd[] = "\r\n";

// The line without the characters of code 32 or less (blanks, tabs, control characters) at either
// end.
std::string Trim(const std::string& line) {
  auto kept = [](char c) { return static_cast<unsigned char>(c) > 32; };
  size_t first = 0;
  size_t last = line.size();
  while (first < last && !kept(line[first])) ++first;
  while (last > first && !kept(line[last - 1])) --last;
  return line.substr(first, last - first);
}

// An integer is an optional minus sign and at least one decimal digit, nothing else, within the
// range of int. Returns false, leaving *value alone, for anything else.
bool TryParseInt(const std::string& text, int* value) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  if (at == text.size()) return false;
  int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t{INT_MAX} + 1) return false;  // stops before the sum could overflow
  }
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > INT_MAX) return false;
  *value = static_cast<int>(result);
  return true;
}

int IntOr(const std::string& text, int fallback) {
  int value = fallback;
  return TryParseInt(text, &value) ? value : fallback;
}

}  // namespace

std::optional<ModelFileContents> ParseModelFileLines(const std::vector<std::string>& lines) {
  enum class Section { kBeforeBalls, kBalls, kStrings };  // entered only forwards
  ModelFileContents contents;
  Section section = Section::kBeforeBalls;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;  // blank lines and comments, in every section
    switch (section) {
      case Section::kBeforeBalls:
        if (line == kBallsHeader) section = Section::kBalls;
        break;
      case Section::kBalls: {
        if (line == kStringsHeader) {
          section = Section::kStrings;
          break;
        }
        // Every other line is a ball, whatever fields it lacks; the depth is all after the
        // second tab, and a ball without a usable depth lies in the middle.
        const std::string rest = TextAfter(line, kTab);
        contents.balls.push_back({IntOr(TextBefore(line, kTab), 0),
                                  IntOr(TextBefore(rest, kTab), 0),
                                  IntOr(TextAfter(rest, kTab), kMiddleDepth)});
        break;
      }
      case Section::kStrings: {
        if (line.find(kTab) == std::string::npos) break;
        int a = 0;
        int b = 0;
        if (TryParseInt(TextBefore(line, kTab), &a) && TryParseInt(TextAfter(line, kTab), &b)) {
          contents.strings.emplace_back(a, b);
        }
        break;
      }
    }
  }
  if (section == Section::kBeforeBalls) return std::nullopt;
  return contents;
}

namespace {

void AppendLine(std::string* text, const std::string& line) {
  *text += line;
  *text += kLineEnd;
}

}  // namespace

NotModelFileError::NotModelFileError(const std::string& path)
    : std::runtime_error(path + " is not a Tamble model file"), path_(path) {}

std::optional<ModelFileContents> ReadModelFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return std::nullopt;  // no such file: nothing to load or report
  const std::vector<std::string> lines = SplitLines(DecodeText(bytes));
  if (lines.empty()) return std::nullopt;
  std::optional<ModelFileContents> contents = ParseModelFileLines(lines);
  if (!contents) throw NotModelFileError(path);
  return contents;
}

bool LoadModelFile(Structure& model, const std::string& path) {
  const std::optional<ModelFileContents> contents = ReadModelFile(path);
  if (!contents) return false;
  ApplyModelFile(model, *contents);
  return true;
}

void ApplyModelFile(Structure& model, const ModelFileContents& contents) {
  // The strings about to go end their notes first: none may be left sounding, nor held in the
  // port's count of who holds a key.
  for (auto& string : model.strings) model.SilenceString(*string);
  model.Clear();
  for (const auto& ball : contents.balls) model.AddBall(ball.x, ball.y, ball.z);
  // What JoinBalls does on a model without cut strings: a pair of balls that do not both exist is
  // skipped, and so is a pair joined already, in either order. A set of the pairs joined so far
  // keeps a large file's swap quick where a search through the strings per pair would not.
  const int count = static_cast<int>(model.balls.size());
  std::unordered_set<uint64_t> joined;
  joined.reserve(contents.strings.size());
  for (const auto& [a, b] : contents.strings) {
    if (a < 0 || a >= count || b < 0 || b >= count) continue;
    const uint64_t low = static_cast<uint32_t>(std::min(a, b));
    const uint64_t high = static_cast<uint32_t>(std::max(a, b));
    if (!joined.insert(low << 32 | high).second) continue;
    auto string = std::make_unique<String>();
    string->ball1 = a;
    string->ball2 = b;
    model.strings.push_back(std::move(string));
  }
}

void SaveModelFile(Structure& model, const std::string& path) {
  WriteFileAtomically(path, ModelFileText(model));
}

std::string ModelFileText(Structure& model) {
  model.Compact();
  return CompactedModelFileText(model);
}

std::string CompactedModelFileText(const Structure& model) {
  // The live balls numbered in list order, as Compact would number them; an end of a live string
  // at a dead ball keeps its number, as Compact leaves it.
  std::vector<int> number(model.balls.size());
  int next = 0;
  std::string text;
  AppendLine(&text, kBallsHeader);
  for (size_t i = 0; i < model.balls.size(); ++i) {
    const Ball& n = *model.balls[i];
    number[i] = n.alive ? next++ : static_cast<int>(i);
    if (!n.alive) continue;
    AppendLine(&text, std::to_string(TruncToInt(n.x)) + kTab + std::to_string(TruncToInt(n.y)) +
                          kTab + std::to_string(TruncToInt(n.z)));
  }
  const auto renumbered = [&](int ball) {
    if (ball < 0 || ball >= static_cast<int>(number.size())) return ball;
    return model.balls[static_cast<size_t>(ball)]->alive ? number[static_cast<size_t>(ball)] : ball;
  };
  AppendLine(&text, kStringsHeader);
  for (const auto& record : model.strings) {
    if (!record->alive) continue;
    AppendLine(&text, std::to_string(renumbered(record->ball1)) + kTab +
                          std::to_string(renumbered(record->ball2)));
  }
  return text;
}

}  // namespace tamble
