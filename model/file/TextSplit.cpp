#include "model/file/TextSplit.h"

namespace tamble {

namespace {

// Where the delimiter first occurs, or npos. An empty delimiter is taken as absent: splitting at
// "nothing" would otherwise give an empty head and silently move every field one place on.
std::string::size_type FindDelimiter(const std::string& text, const std::string& delimiter) {
  if (delimiter.empty()) return std::string::npos;
  return text.find(delimiter);
}

}  // namespace

std::string TextBefore(const std::string& text, const std::string& delimiter) {
  const auto at = FindDelimiter(text, delimiter);
  return at == std::string::npos ? text : text.substr(0, at);
}

std::string TextAfter(const std::string& text, const std::string& delimiter) {
  const auto at = FindDelimiter(text, delimiter);
  return at == std::string::npos ? std::string() : text.substr(at + delimiter.size());
}

}  // namespace tamble
