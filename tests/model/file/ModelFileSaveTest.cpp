// Writing a model file: compaction and renumbering, the exact bytes, the round trip, and that a
// failed save leaves the previous file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "model/file/TextFile.h"
#include "tests/helpers/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::Scene;
using testing::TempFolder;
using testing::WriteBytes;

// Four balls joined in a ring 0-1-2-3-0, then ball 1 deleted.
void RingWithBallOneDeleted(Scene& s) {
  // The fractions show the truncation in the saved text: 10.5, 50.9 and 490.2 are written as 10,
  // 50 and 490.
  s.PlaceBall(10.5, 20, 500);
  s.PlaceBall(30, 40, 500);
  s.PlaceBall(50.9, 60, 510);
  s.PlaceBall(70, 80, 490.2);
  for (int i = 0; i < 4; ++i) s.model.JoinBalls(i, (i + 1) % 4);
  s.model.balls[1]->marked = true;
  // Deleting ball 1 cuts strings 0-1 and 1-2 but leaves the dead entries in both lists until a
  // save compacts the balls.
  s.model.DeleteMarkedBall();
}

TEST(SaveFile, DropsDeadBallsRenumbersAndWritesTheSameTwice) {
  TempFolder folder;
  Scene s;
  RingWithBallOneDeleted(s);
  const std::string path = folder.File("ring.dat");

  SaveModelFile(s.model, path);

  // Balls 0, 2 and 3 become 0, 1 and 2, so the live strings 2-3 and 3-0 are written as 1-2 and
  // 2-0.
  const std::string want =
      "[Node]\r\n10\t20\t500\r\n50\t60\t510\r\n70\t80\t490\r\n[Bond]\r\n1\t2\r\n2\t0\r\n";
  EXPECT_EQ(ReadBytes(path), want);
  ASSERT_EQ(s.model.balls.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.model.balls[i]->shape->Tag, i);
  // Cut strings stay in the list with their old numbers; live ones carry the new ones.
  ASSERT_EQ(s.model.strings.size(), 4u);
  EXPECT_FALSE(s.model.strings[0]->alive);
  EXPECT_EQ(s.model.strings[0]->ball2, 1);
  EXPECT_EQ(s.model.strings[1]->ball1, 1);
  EXPECT_EQ(s.model.strings[2]->ball1, 1);
  EXPECT_EQ(s.model.strings[2]->ball2, 2);

  // A second save finds nothing left to drop, and the old numbers in the cut strings must not
  // reach the file.
  SaveModelFile(s.model, path);
  EXPECT_EQ(ReadBytes(path), want);

  // The renumbered model keeps working: joining the pair of a live string adds nothing.
  s.model.JoinBalls(2, 1);
  EXPECT_EQ(s.model.strings.size(), 4u);
  // The cut string 1 still carries the pair 1-2 from before the renumbering, the same numbers live
  // string 2 has now. A search by numbers alone could find and revive it.
  EXPECT_FALSE(s.model.strings[1]->alive);
}

// Positions are cut to int with the fraction dropped, so -12.9 gives -12 where rounding down would
// give -13, and -0.5 gives 0 with no sign. Values beyond int's range stop at its limits and NaN
// becomes 0; a bare cast is undefined for these.
TEST(SaveFile, WritesPositionsTruncatedTowardZero) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{12.9, "12"},       {-0.5, "0"},          {-12.9, "-12"},
               {0.99, "0"},        {1e12, "2147483647"}, {-1e12, "-2147483648"},
               {std::nan(""), "0"}};
  for (const Case& c : cases) {
    TempFolder folder;
    Scene s;
    s.PlaceBall(c.value, 7, c.value);
    SaveModelFile(s.model, folder.File("m.dat"));
    EXPECT_EQ(ReadBytes(folder.File("m.dat")),
              std::string("[Node]\r\n") + c.text + "\t7\t" + c.text + "\r\n[Bond]\r\n")
        << c.value;
  }
}

TEST(SaveFile, AnEmptyModelIsTwoHeaders) {
  TempFolder folder;
  Scene s;
  // Both headers are written even with nothing below them, so a load accepts the file as a model
  // without balls instead of refusing it.
  SaveModelFile(s.model, folder.File("m.dat"));
  EXPECT_EQ(ReadBytes(folder.File("m.dat")), "[Node]\r\n[Bond]\r\n");
}

TEST(SaveFile, SaveLoadSaveGivesTheSameBytesAndTheSameModel) {
  TempFolder folder;
  Scene s;
  s.model.is3D = true;
  for (int i = 0; i < 6; ++i) s.PlaceBall(10.25 * i, 300 - 7.5 * i, 200 + 100.5 * i);
  // Includes a ball joined to itself (3-3). Deleting ball 4 and cutting string 1 below leaves 0-1,
  // 2-3, 3-3, 5-2 and 3-5, and since ball 5 becomes 4, the last two are written as 4-2 and 3-4.
  for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 0}, {5, 2}, {3, 5}}) {
    s.model.JoinBalls(a, b);
  }
  s.model.balls[4]->marked = true;
  s.model.DeleteMarkedBall();
  s.model.strings[1]->alive = false;
  const std::string first = folder.File("first.dat");
  const std::string second = folder.File("second.dat");
  SaveModelFile(s.model, first);

  Scene t;
  LoadModelFile(t.model, first);
  ASSERT_EQ(t.model.balls.size(), s.model.balls.size());
  for (size_t i = 0; i < t.model.balls.size(); ++i) {
    EXPECT_EQ(t.model.balls[i]->x, static_cast<int>(s.model.balls[i]->x)) << i;
    EXPECT_EQ(t.model.balls[i]->y, static_cast<int>(s.model.balls[i]->y)) << i;
    EXPECT_EQ(t.model.balls[i]->z, static_cast<int>(s.model.balls[i]->z)) << i;
  }
  SaveModelFile(t.model, second);
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
  EXPECT_EQ(ReadBytes(first).find_first_of("\x80\xFF"), std::string::npos);
}

TEST(SaveFile, ReplacesTheOldFileWholeAndLeavesNothingElseBehind) {
  TempFolder folder;
  const std::string path = folder.File("m.dat");
  // Longer than the new text, so that a tail left over from the old file would show.
  WriteBytes(path, std::string(10000, 'x'));
#ifndef _WIN32
  // The file that takes the old one's place must end up with these same permissions, not the
  // defaults.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  Scene s;
  s.PlaceBall(1, 2, 3);
  SaveModelFile(s.model, path);
  EXPECT_EQ(ReadBytes(path), "[Node]\r\n1\t2\t3\r\n[Bond]\r\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.dat"});
#ifndef _WIN32
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

#ifndef _WIN32
TEST(SaveFile, WritesThroughASymbolicLinkAndKeepsTheLink) {
  TempFolder folder;
  const std::string target = folder.File("target.dat");
  const std::string link = folder.File("link.dat");
  WriteBytes(target, "old");
  fs::create_symlink(target, link);
  Scene s;
  // Renaming a new file onto the link's own path would replace the link and leave the target old,
  // so the link has to be followed first.
  SaveModelFile(s.model, link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "[Node]\r\n[Bond]\r\n");
}
#endif

// Expects SaveFile(path) to fail with a message naming the path and `reason`.
void ExpectFailedSave(Structure& model, const std::string& path, const std::string& reason) {
  try {
    SaveModelFile(model, path);
    ADD_FAILURE() << "no error for " << path;
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
  }
}

TEST(SaveFile, FailuresAreReportedAndLeaveTheModelCompacted) {
  TempFolder folder;
  Scene s;
  RingWithBallOneDeleted(s);
  ExpectFailedSave(s.model, folder.File("no-such-folder/m.dat"), "No such file or directory");
  // The model is compacted before anything is written, so a failed save still drops the dead ball.
  EXPECT_EQ(s.model.balls.size(), 3u);

  // A folder in the way is neither replaced nor littered.
  fs::create_directory(folder.path() / "taken.dat");
  WriteBytes(folder.File("taken.dat/inside"), "keep");
#ifdef _WIN32
  ExpectFailedSave(s.model, folder.File("taken.dat"), "");
#else
  ExpectFailedSave(s.model, folder.File("taken.dat"), "Is a directory");
#endif
  EXPECT_EQ(ReadBytes(folder.File("taken.dat/inside")), "keep");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"taken.dat"}));
}

#ifndef _WIN32
TEST(SaveFile, AFolderWithoutWritePermissionKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  TempFolder folder;
  const std::string path = folder.File("m.dat");
  WriteBytes(path, "old contents\r\n");
  // Without write permission no file can be created or renamed in the folder; the execute bit
  // stays so that the old file can still be reached.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  Scene s;
  s.PlaceBall(1, 2, 3);
  ExpectFailedSave(s.model, path, "Permission denied");
  // Given back, since removing the files inside needs write permission on the folder.
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(path), "old contents\r\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.dat"});
}

TEST(SaveFile, AFileWithoutWritePermissionIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  TempFolder folder;
  const std::string path = folder.File("m.dat");
  WriteBytes(path, "read only\r\n");
  // Renaming over a file needs write permission only on its folder, so a read-only file is kept
  // only if the save checks the file itself.
  fs::permissions(path, fs::perms::owner_read);
  Scene s;
  ExpectFailedSave(s.model, path, "Permission denied");
  EXPECT_EQ(ReadBytes(path), "read only\r\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.dat"});
}

TEST(SaveFile, AWriteCutOffByTheFileSizeLimitKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File("big.dat");
  const std::string old = "[Node]\r\n1\t2\t3\r\n[Bond]\r\n";
  WriteBytes(path, old);

  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // The limit is set in a child process so that it does not bind the rest of the tests.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child saves a model far larger than it may write; the parent judges what is left.
    close(pipe_ends[0]);
    signal(SIGXFSZ, SIG_IGN);  // so that the write fails with EFBIG instead of killing us
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string report;
    try {
      Structure model(nullptr);
      // Each ball takes 15 bytes, as in "1000\t2000\t500\r\n", so 3000 of them need about 45000
      // bytes against a limit of 4096.
      for (int i = 0; i < 3000; ++i) model.AddBall(1000 + i, 2000 + i, 500);
      SaveModelFile(model, path);
      report = "saved";
    } catch (const std::exception& e) {
      report = std::string("error: ") + e.what();
    }
    const ssize_t written = write(pipe_ends[1], report.data(), report.size());
    // _exit skips destructors and exit handlers, so the parent's TempFolder is not destroyed from
    // here and the child does not go on with the tests.
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  // The read below reaches its end only when no process holds the write end, so the parent must
  // close its copy or wait forever.
  close(pipe_ends[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(report.rfind("error: ", 0), 0u) << report;
  EXPECT_NE(report.find(path), std::string::npos) << report;
  EXPECT_NE(report.find("File too large"), std::string::npos) << report;
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"big.dat"});
}
#endif

}  // namespace
}  // namespace tamble
