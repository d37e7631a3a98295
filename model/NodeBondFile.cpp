// The model file: a text file with a "[Node]" section of ball lines (x, y, z, tab-separated) and a
// "[Bond]" section of string lines (two ball indices). Reading replaces the model; writing compacts
// it first, so that the indices in the file are those of the live balls in list order.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/NodeBond.h"
#include "model/Numeric.h"
#include "model/TextFile.h"
#include "model/Usrfunc.h"

namespace tamble {

namespace {

const char kNodeHeader[] = "[Node]";
const char kBondHeader[] = "[Bond]";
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

ModelFileContents ParseModelFile(const std::vector<std::string>& lines) {
  enum class Section { kBeforeBalls, kBalls, kStrings };  // entered only forwards
  ModelFileContents contents;
  Section section = Section::kBeforeBalls;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;  // blank lines and comments, in every section
    switch (section) {
      case Section::kBeforeBalls:
        if (line == kNodeHeader) section = Section::kBalls;
        break;
      case Section::kBalls: {
        if (line == kBondHeader) {
          section = Section::kStrings;
          break;
        }
        // Every other line is a ball, whatever fields it lacks; the depth is all after the
        // second tab, and a ball without a usable depth lies in the middle.
        const std::string rest = StrTail(line, kTab);
        contents.balls.push_back({IntOr(StrHead(line, kTab), 0), IntOr(StrHead(rest, kTab), 0),
                                  IntOr(StrTail(rest, kTab), kMiddleDepth)});
        break;
      }
      case Section::kStrings: {
        if (line.find(kTab) == std::string::npos) break;
        int a = 0;
        int b = 0;
        if (TryParseInt(StrHead(line, kTab), &a) && TryParseInt(StrTail(line, kTab), &b)) {
          contents.strings.emplace_back(a, b);
        }
        break;
      }
    }
  }
  return contents;
}

void AppendLine(std::string* text, const std::string& line) {
  *text += line;
  *text += kLineEnd;
}

}  // namespace

std::optional<ModelFileContents> ReadModelFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return std::nullopt;  // no such file: nothing to load or report
  const std::vector<std::string> lines = SplitLines(DecodeText(bytes));
  if (lines.empty()) return std::nullopt;
  return ParseModelFile(lines);
}

bool NodeBond::LoadFile(const std::string& path) {
  const std::optional<ModelFileContents> contents = ReadModelFile(path);
  if (!contents) return false;
  ApplyFile(*contents);
  return true;
}

void NodeBond::ApplyFile(const ModelFileContents& contents) {
  Clear();
  for (const auto& ball : contents.balls) AddNode(ball.x, ball.y, ball.z);
  // What JoinNodes does on a model without cut strings: a pair of balls that do not both exist is
  // skipped, and so is a pair joined already, in either order. A set of the pairs joined so far
  // keeps a large file's swap quick where a search through the strings per pair would not.
  const int count = static_cast<int>(nodes.size());
  std::unordered_set<uint64_t> joined;
  joined.reserve(contents.strings.size());
  for (const auto& [a, b] : contents.strings) {
    if (a < 0 || a >= count || b < 0 || b >= count) continue;
    const uint64_t low = static_cast<uint32_t>(std::min(a, b));
    const uint64_t high = static_cast<uint32_t>(std::max(a, b));
    if (!joined.insert(low << 32 | high).second) continue;
    auto bond = std::make_unique<Bond>();
    bond->node1 = a;
    bond->node2 = b;
    bonds.push_back(std::move(bond));
  }
}

void NodeBond::SaveFile(const std::string& path) { WriteFileAtomically(path, SaveText()); }

std::string NodeBond::SaveText() {
  std::string text;
  AppendLine(&text, kNodeHeader);

  // Drop the dead balls for good and renumber the live ones in list order. Each ball moves to an
  // index no greater than its old one, so no string end is renumbered twice.
  size_t i = 0;
  while (i < nodes.size()) {
    Node& n = *nodes[i];
    if (!n.alive) {
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));  // frees its shape with it
      continue;
    }
    const int index = static_cast<int>(i);
    const int old = n.shape->Tag;
    n.shape->Tag = index;
    if (old != index) {
      for (auto& record : bonds) {
        Bond& b = *record;
        if (!b.alive) continue;  // dead strings keep their numbers
        if (b.node1 == old) b.node1 = index;
        if (b.node2 == old) b.node2 = index;
      }
    }
    AppendLine(&text, std::to_string(TruncToInt(n.x)) + kTab + std::to_string(TruncToInt(n.y)) +
                          kTab + std::to_string(TruncToInt(n.z)));
    ++i;
  }

  AppendLine(&text, kBondHeader);
  for (const auto& record : bonds) {
    if (!record->alive) continue;
    AppendLine(&text, std::to_string(record->node1) + kTab + std::to_string(record->node2));
  }
  return text;
}

}  // namespace tamble
