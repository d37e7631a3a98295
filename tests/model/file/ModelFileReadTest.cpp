// Reading a model file: sections, comments, fields, encodings and line ends, and what leaves the
// model untouched.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "model/file/TextFile.h"
#include "tests/helpers/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using namespace std::string_literals;
using testing::Scene;
using testing::TempFolder;
using Balls = std::vector<std::array<int, 3>>;
using Strings = std::vector<std::pair<int, int>>;

// Takes every ball in list order, dead ones too, and casts its coordinates to int so that whole
// lists compare exactly.
Balls BallsOf(const Structure& m) {
  Balls balls;
  for (const auto& n : m.balls) {
    balls.push_back({static_cast<int>(n->x), static_cast<int>(n->y), static_cast<int>(n->z)});
  }
  return balls;
}

// Skips cut strings, which stay in the list with alive false. The pairs keep list order and
// direction, so {1, 2} and {2, 1} differ.
Strings LiveStringsOf(const Structure& m) {
  Strings strings;
  for (const auto& b : m.strings) {
    if (b->alive) strings.emplace_back(b->ball1, b->ball2);
  }
  return strings;
}

// A model that a load must replace (or, where nothing is loaded, keep).
void Previous(Scene& s) {
  s.PlaceBall(1, 2, 3);
  s.PlaceBall(4, 5, 6);
  s.model.JoinBalls(0, 1);
}

// Writes the byte-order mark and then each 16-bit unit byte by byte, so the result does not depend
// on the byte order of the machine. '[' (0x5B) becomes 5B 00 in little-endian and 00 5B in
// big-endian. Characters beyond U+FFFF are already two units in a u16string and need no extra
// step.
std::string Utf16(const std::u16string& text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

const Balls kTriangle = {{100, 120, 500}, {160, 120, 500}, {130, 180, 500}};
const Strings kTriangleStrings = {{0, 1}, {1, 2}, {2, 0}};

struct ReadCase {
  const char* name;
  // A std::string, since UTF-16 text and one control-character case hold zero bytes that would end
  // a C string.
  std::string bytes;
  Balls balls;
  Strings strings;
};

// The ball rows rest on these rules: x ends at the first tab, y at the second, and z is all that
// follows. A field that is not wholly a decimal int, or is out of int's range, gives 0 for x and y
// and 500 for z. So "1\t2\t3\t4" has the z text "3\t4" and reads as {1, 2, 500}, "1 \t2\t 3" gives
// {0, 2, 500} because blanks spoil a number, and "+7" is no number either. A minus sign and
// leading zeros are accepted: "007" gives 7.
std::vector<ReadCase> ReadCases() {
  const std::string tri =
      "[Node]\r\n100\t120\t500\r\n160\t120\t500\r\n130\t180\t500\r\n"
      "[Bond]\r\n0\t1\r\n1\t2\r\n2\t0\r\n";
  // A string line is stricter than a ball line: both fields must be whole numbers that name
  // existing balls, or the line is dropped instead of falling back to 0, so "a\t1" does not become
  // {0, 1}. "0\t1\t2" fails because its second field is "1\t2", and "0\t99" and "-1\t0" name no
  // ball. A ball may be joined to itself, as {3, 3} is, and the three lines for balls 1 and 2
  // leave one live string. In the last row 0x7F is not trimmed, so its line counts as a ball, {0,
  // 0, 500}.
  return {
      {"the triangle", tri, kTriangle, kTriangleStrings},
      {"comments and blank lines anywhere",
       "; a model\r\n\r\n[Node]\r\n;100\t100\t100\r\n  \r\n1\t2\t3\r\n\t; indented comment\r\n"
       "[Bond]\r\n; 0\t0\r\n\r\n0\t0\r\n",
       {{1, 2, 3}},
       {{0, 0}}},
      {"lines before [Node], a [Bond] section too, are ignored",
       "junk\r\n[Bond]\r\n0\t1\r\n5\t6\t7\r\n[Node]\r\n1\t2\t3\r\n2\t3\t4\r\n",
       {{1, 2, 3}, {2, 3, 4}},
       {}},
      {"a header with blanks and tabs around it",
       " \t[Node] \t\r\n5\t6\t7\r\n\t[Bond]  \r\n0\t0\r\n",
       {{5, 6, 7}},
       {{0, 0}}},
      {"[Other] and a second [Node] in the ball section are balls",
       "[Node]\r\n1\t1\t1\r\n[Other]\r\n[Node]\r\n2\t2\t2\r\n[Bond]\r\n0\t3\r\n",
       {{1, 1, 1}, {0, 0, 500}, {0, 0, 500}, {2, 2, 2}},
       {{0, 3}}},
      {"ball fields",
       "[Node]\r\n100\r\n100\t200\r\n100\t\t300\r\n1\t2\t3\t4\r\nabc\t-5\t+7\r\n1 \t2\t 3\r\n"
       "007\t-0\t-\r\n2147483647\t-2147483648\t2147483648\r\n-2147483649\t0x10\t1e3\r\n",
       {{100, 0, 500},
        {100, 200, 500},
        {100, 0, 300},
        {1, 2, 500},
        {0, -5, 500},
        {0, 2, 500},
        {7, 0, 500},
        {INT_MAX, INT_MIN, 500},
        {0, 0, 500}},
       {}},
      {"string lines",
       "[Node]\r\n0\t0\r\n1\t1\r\n2\t2\r\n3\t3\r\n[Bond]\r\n"
       "0\t1\t2\r\n0 1\r\n3\t3\r\n1\t2\r\n1\t2\r\n2\t1\r\n0\t99\r\n-1\t0\r\na\t1\r\n1\tb\r\n"
       "\t1\r\n0\t2\r\n",
       {{0, 0, 500}, {1, 1, 500}, {2, 2, 500}, {3, 3, 500}},
       {{3, 3}, {1, 2}, {0, 2}}},
      {"no line leads out of the string section",
       "[Node]\r\n1\t1\t1\r\n[Bond]\r\n[Node]\r\n0\t0\r\n5\t5\t5\r\n",
       {{1, 1, 1}},
       {{0, 0}}},
      // Encodings and line ends: the same triangle every time.
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + tri, kTriangle, kTriangleStrings},
      {"UTF-16 LE with a byte-order mark",
       Utf16(u"[Node]\r\n100\t120\t500\r\n160\t120\t500\r\n130\t180\t500\r\n[Bond]"
             u"\r\n0\t1\r\n1\t2\r\n"
             u"2\t0\r\n",
             true),
       kTriangle, kTriangleStrings},
      {"UTF-16 BE with a byte-order mark and LF",
       Utf16(u"[Node]\n100\t120\t500\n160\t120\t500\n130\t180\t500\n[Bond]\n0\t1\n1\t2\n2\t0",
             false),
       kTriangle, kTriangleStrings},
      {"UTF-16: a character whose low byte is LF ends no line",
       Utf16(u"[Node]\r\n; \u010A1\t2\t3\r\n", true),
       {},
       {}},
      {"UTF-16: characters beyond ASCII in comments and fields",
       Utf16(u"; \u7403\U0001F600\r\n[Node]\r\n1\t\u7403\t3\r\n", true),
       {{1, 0, 3}},
       {}},
      {"LF only", "[Node]\n100\t120\t500\n160\t120\t500\n130\t180\t500\n[Bond]\n0\t1\n1\t2\n2\t0\n",
       kTriangle, kTriangleStrings},
      {"CR only", "[Node]\r100\t120\t500\r160\t120\t500\r130\t180\t500\r[Bond]\r0\t1\r1\t2\r2\t0",
       kTriangle, kTriangleStrings},
      {"mixed line ends, none at the end",
       "[Node]\r\n100\t120\t500\n160\t120\t500\r130\t180\t500\n\r[Bond]\r0\t1\n1\t2\r\n2\t0",
       kTriangle, kTriangleStrings},
      {"single-byte text: a byte above 127 is no blank",
       "\xA0[Node]\r\n[Node]\r\n1\t2\t3\r\n",
       {{1, 2, 3}},
       {}},
      {"single-byte text in a field", "[Node]\r\n1\t\xE9\t3\xA0\r\n", {{1, 0, 500}}, {}},
      {"control characters around lines are trimmed",
       "\x01[Node]\x1F\r\n\x7F\r\n\0 1\t2\t3\0\r\n"s,
       {{0, 0, 500}, {1, 2, 3}},
       {}},
  };
}

TEST(LoadFile, ReadsEveryKindOfLine) {
  TempFolder folder;
  const std::string path = folder.File("model.dat");
  for (const ReadCase& c : ReadCases()) {
    testing::WriteBytes(path, c.bytes);
    Scene s;
    Previous(s);
    LoadModelFile(s.model, path);
    EXPECT_EQ(BallsOf(s.model), c.balls) << c.name;
    EXPECT_EQ(LiveStringsOf(s.model), c.strings) << c.name;
    for (size_t i = 0; i < s.model.balls.size(); ++i) {
      // The tag of a ball's shape is its index in the list, and a load must number the new balls
      // afresh from 0.
      EXPECT_EQ(s.model.balls[i]->shape->Tag, static_cast<int>(i)) << c.name;
      EXPECT_TRUE(s.model.balls[i]->alive) << c.name;
    }
  }
}

TEST(LoadFile, KeepsTheParametersAndTransientState) {
  TempFolder folder;
  const std::string path = folder.File("model.dat");
  testing::WriteBytes(path, "[Node]\r\n1\t2\t3\r\n");
  Scene s;
  Previous(s);
  s.model.best_len = 77;
  s.model.last_note = 64;
  s.model.center_z = 321;
  // Loading destroys the string this raw pointer points to, so it has to be reset and not merely
  // kept like the values above.
  s.model.selected_string = s.model.strings[0].get();
  LoadModelFile(s.model, path);
  EXPECT_EQ(s.model.best_len, 77);
  EXPECT_EQ(s.model.last_note, 64);
  EXPECT_EQ(s.model.center_z, 321);
  EXPECT_EQ(s.model.selected_string, nullptr);  // the string it named is gone
}

// These inputs count as nothing to read, not as errors: no file, a folder, or a file with no text
// after its byte-order mark. One blank line is already text and is refused, as the next test
// shows.
TEST(LoadFile, LeavesTheModelAloneWhenThereIsNothingToRead) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "folder.dat");
  testing::WriteBytes(folder.File("empty.dat"), "");
  testing::WriteBytes(folder.File("bom.dat"), "\xEF\xBB\xBF");
  testing::WriteBytes(folder.File("bom16.dat"), "\xFF\xFE");
  for (const char* name :
       {"missing.dat", "folder.dat", "empty.dat", "bom.dat", "bom16.dat", "no-such-folder/x.dat"}) {
    Scene s;
    Previous(s);
    EXPECT_NO_THROW(LoadModelFile(s.model, folder.File(name))) << name;
    EXPECT_EQ(BallsOf(s.model), (Balls{{1, 2, 3}, {4, 5, 6}})) << name;
    EXPECT_EQ(LiveStringsOf(s.model), (Strings{{0, 1}})) << name;
  }
}

// Files with lines but no "[Node]" line are some other kind of file: reading them is refused,
// naming the file, and the model stays as it was (a save would otherwise overwrite them with an
// empty one).
TEST(LoadFile, RefusesAFileWithoutABallsHeaderAndKeepsTheModel) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a text", "hello\r\nworld\r\n"},
      {"lower-case headers are no headers", "[node]\r\n1\t2\t3\r\n[bond]\r\n0\t0\r\n"},
      {"only a strings section", "[Bond]\r\n0\t1\r\n"},
      {"the header in a comment", ";[Node]\r\n1\t2\t3\r\n"},
      {"a byte above 127 before the header", "\xA0[Node]\r\n1\t2\t3\r\n"},
      {"one blank line", "\r\n"},
      {"random bytes", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xD8\x01"s},
      {"UTF-16 without the header", Utf16(u"\u7403\r\n1\t2\t3\r\n", true)},
  };
  TempFolder folder;
  const std::string path = folder.File("other.txt");
  for (const Case& c : cases) {
    testing::WriteBytes(path, c.bytes);
    Scene s;
    Previous(s);
    // A try block instead of EXPECT_THROW, because the exception's path and message are checked
    // too.
    try {
      LoadModelFile(s.model, path);
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const NotModelFileError& error) {
      EXPECT_EQ(error.path(), path) << c.name;
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << c.name;
    }
    EXPECT_EQ(BallsOf(s.model), (Balls{{1, 2, 3}, {4, 5, 6}})) << c.name;
    EXPECT_EQ(LiveStringsOf(s.model), (Strings{{0, 1}})) << c.name;
    EXPECT_THROW(ReadModelFile(path), NotModelFileError) << c.name;
  }
}

// Expects LoadFile(path) to fail with a message naming the path and `reason`, and to leave the
// model as it was.
void ExpectFailedRead(const std::string& path, const std::string& reason) {
  Scene s;
  Previous(s);
  // The address shows whether the old balls were kept; a reload of equal ones would pass the
  // comparison of positions.
  const Ball* first = s.model.balls[0].get();
  try {
    LoadModelFile(s.model, path);
    ADD_FAILURE() << "no error for " << path;
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
  }
  ASSERT_EQ(s.model.balls.size(), 2u);
  EXPECT_EQ(s.model.balls[0].get(), first);
  EXPECT_EQ(BallsOf(s.model), (Balls{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(LiveStringsOf(s.model), (Strings{{0, 1}}));
}

// A read that fails after the file was opened must not pass for an empty file, which would be
// ignored without an error.
TEST(LoadFile, AFileThatCannotBeReadIsReportedAndChangesNothing) {
#ifdef __linux__
  // The process's own memory file exists but fails on the first read: its page 0 is unmapped.
  ExpectFailedRead("/proc/self/mem", "Input/output error");
#else
  GTEST_SKIP() << "needs a file that fails on reading";
#endif
}

#ifndef _WIN32
TEST(LoadFile, AFileWithoutReadPermissionIsReportedAndChangesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  TempFolder folder;
  const std::string path = folder.File("locked.dat");
  testing::WriteBytes(path, "[Node]\r\n1\t1\t1\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  ExpectFailedRead(path, "Permission denied");
}
#endif

// A line end closes a line and does not open another, so "a\r\n" is one line and an empty text has
// none. CR LF counts as one end but LF CR as two, which is why "a\n\rb" has an empty line in the
// middle.
TEST(TextFile, SplitsLinesAtEachKindOfLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(TextFile, DecodesByTheByteOrderMark) {
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFok"), "ok");
  EXPECT_EQ(DecodeText("\xFF\xFEo\0k\0"s), "ok");
  EXPECT_EQ(DecodeText("\xFE\xFF\0o\0k"s), "ok");
  // U+1F600 is stored as the units D83D DE00, which must be joined into one four-byte UTF-8
  // sequence, not turned into two characters.
  EXPECT_EQ(DecodeText(Utf16(u"\u00E9\u7403\U0001F600", true)),
            "\xC3\xA9\xE7\x90\x83\xF0\x9F\x98\x80");
  // The bytes 00 D8 are the unit D800, the first half of a pair with no second half; it becomes
  // U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(DecodeText(Utf16(u"a", true) + "\0\xD8"s), "a\xEF\xBF\xBD");  // lone surrogate
  EXPECT_EQ(DecodeText(Utf16(u"a", true) + "b"), "a");                    // odd last byte
  EXPECT_EQ(DecodeText("\xE9t\xE9"), "\xE9t\xE9");  // no mark: the bytes as they are
  // Two of the mark's three bytes are no mark, so they stay in the text.
  EXPECT_EQ(DecodeText("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
}  // namespace tamble
