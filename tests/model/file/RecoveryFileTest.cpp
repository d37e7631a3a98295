// The recovery copy's file: the text a save would write, taken without touching the model, and the
// model file it belongs to kept on a line of its own whatever characters its path holds.
#include <gtest/gtest.h>

#include <string>

#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "model/file/RecoveryFile.h"
#include "model/file/TextFile.h"
#include "tests/helpers/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;
using testing::TempFolder;
using testing::WriteBytes;

TEST(RecoveryFile, TakesTheTextASaveWritesWithoutCompactingTheModel) {
  // Dead balls at the start, in the middle and at the end, and cut strings among live ones.
  Scene s;
  for (int i = 0; i < 6; ++i) s.PlaceBall(10.0 * i + 0.5, 7, 500 - i);
  for (int i = 0; i < 6; ++i) s.model.JoinBalls(i, (i + 1) % 6);
  s.model.JoinBalls(1, 4);
  for (int dead : {0, 3, 5}) {
    s.model.balls[dead]->marked = true;
    s.model.DeleteMarkedBall();
    s.model.balls[dead]->marked = false;  // as the hand lets go of it
  }

  const std::string copy = CompactedModelFileText(s.model);
  EXPECT_EQ(s.model.balls.size(), 6u);  // the copy left the model as it was
  EXPECT_EQ(copy, ModelFileText(s.model));
  EXPECT_EQ(s.model.balls.size(), 3u);
}

TEST(RecoveryFile, KeepsTheModelAndTheFileItBelongsTo) {
  const struct {
    const char* name;
    std::string model_file;
  } cases[] = {
      {"a plain path", "/home/me/My Models/ring.DAT"},
      {"none: never saved", ""},
      {"a line break and a percent sign in the name", "/tmp/odd\nname %41\r.DAT"},
      {"UTF-8", "/home/me/\xE7\x90\x83.DAT"},
  };
  const std::string model = "[Node]\r\n1\t2\t500\r\n3\t4\t500\r\n[Bond]\r\n0\t1\r\n";
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.File("Recovery.DAT");
    WriteFileAtomically(path, RecoveryFileText(c.model_file, model));

    const auto recovered = ReadRecoveryFile(path);
    ASSERT_TRUE(recovered) << c.name;
    EXPECT_EQ(recovered->model_file, c.model_file) << c.name;
    ASSERT_EQ(recovered->contents.balls.size(), 2u) << c.name;
    EXPECT_EQ(recovered->contents.balls[1].x, 3) << c.name;
    EXPECT_EQ(recovered->contents.strings, (std::vector<std::pair<int, int>>{{0, 1}})) << c.name;
    // The copy is a model file too: any reader takes its balls and strings.
    const auto as_model = ReadModelFile(path);
    ASSERT_TRUE(as_model) << c.name;
    EXPECT_EQ(as_model->balls.size(), 2u) << c.name;
  }
}

TEST(RecoveryFile, NoneThereIsNothingAndAnythingElseIsAnError) {
  TempFolder folder;
  EXPECT_FALSE(ReadRecoveryFile(folder.File("missing.DAT")));
  for (const std::string& text : {std::string(), std::string("[Node]\r\n1\t2\t3\r\n"),
                                  std::string("; Tamble recovery copy\r\n[Node]\r\n")}) {
    const std::string path = folder.File("Recovery.DAT");
    WriteBytes(path, text);
    EXPECT_THROW(ReadRecoveryFile(path), FileError) << text;
  }
}

}  // namespace
}  // namespace tamble
