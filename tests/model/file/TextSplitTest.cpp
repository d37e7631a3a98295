// Splitting a text at the first occurrence of a delimiter.
#include <gtest/gtest.h>

#include "model/file/TextSplit.h"

namespace tamble {
namespace {

TEST(TextSplit, TextBeforeAndTextAfterSplitAtTheFirstDelimiter) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* head;
    const char* tail;
  } cases[] = {
      {"1\t2\t3", "\t", "1", "2\t3"}, {"100", "\t", "100", ""},   {"\t", "\t", "", ""},
      {"\tx", "\t", "", "x"},         {"x\t", "\t", "x", ""},     {"", "\t", "", ""},
      {"a::b::c", "::", "a", "b::c"}, {"aXbxc", "x", "aXb", "c"},  // exact, case-sensitive
      {"abc", "", "abc", ""},  // an empty delimiter never occurs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextBefore(c.text, c.delimiter), c.head) << c.text << " / " << c.delimiter;
    EXPECT_EQ(TextAfter(c.text, c.delimiter), c.tail) << c.text << " / " << c.delimiter;
  }
}

}  // namespace
}  // namespace tamble
