// Small text helpers: splitting a text at the first occurrence of a delimiter.
#pragma once

#include <string>

namespace tamble {

// The part of `text` before the first occurrence of `delimiter` (matched exactly, case-sensitive);
// the whole text when the delimiter does not occur. An empty delimiter never occurs.
std::string TextBefore(const std::string& text, const std::string& delimiter);

// The part of `text` right after the first occurrence of `delimiter`; the empty text when the
// delimiter does not occur. An empty delimiter never occurs.
std::string TextAfter(const std::string& text, const std::string& delimiter);

}  // namespace tamble
