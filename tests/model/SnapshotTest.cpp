// Taking the model's balls and strings out and putting them back, the two halves of undo: after any
// kind of edit, putting back the copy taken before it gives the model before, field by field, and
// the copy taken after it the model after; every note sounding at that moment ends, once.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "model/Random.h"
#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/helpers/TempFolder.h"
#include "tests/model/ModelFields.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FieldsOf;
using testing::ModelFields;
using testing::Scene;

// Four balls: a string 0-1 at rest, a string 1-2 five rest lengths long (it sounds and tears), and
// ball 3 alone; a recorder on the port.
struct EditScene {
  EditScene() {
    port.Open();
    scene.model.midi_port = &port;
    scene.PlaceBall(100, 100);
    scene.PlaceBall(160, 100);
    scene.PlaceBall(460, 100);
    scene.PlaceBall(300, 300);
    scene.model.JoinBalls(0, 1);
    scene.model.JoinBalls(1, 2);
    scene.model.Step(true);  // measures the strings; 1-2 starts its note
    scene.model.Draw();
  }
  Structure& model() { return scene.model; }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = recorder.Messages();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }

  Scene scene;
  MidiRecorder recorder;
  MidiPort port{recorder};
};

// Presses ball `index`, drags it by (dx, dy) and lets go.
void Drag(Structure& m, int index, int dx, int dy) {
  m.BallMouseDown(index, MouseButton::Left, false, 0, 0);
  m.BallMouseMove(index, false, dx, dy);
  m.BallMouseUp(index, MouseButton::Left, false, dx, dy);
}

struct EditCase {
  const char* name;
  std::function<void(EditScene&)> edit;
};

TEST(Snapshot, PuttingBackUndoesAndRedoesEveryKindOfEdit) {
  testing::TempFolder folder;
  folder.Write("triangle.DAT",
               "[Node]\r\n10\t10\t500\r\n70\t10\t500\r\n40\t60\t500\r\n"
               "[Bond]\r\n0\t1\r\n1\t2\r\n2\t0\r\n");
  const std::string triangle = folder.File("triangle.DAT");
  const EditCase cases[] = {
      {"add ball", [](EditScene& s) { s.model().AddBall(500, 400, 500).held = true; }},
      {"delete ball",
       [](EditScene& s) {
         s.model().balls[1]->marked = true;
         s.model().DeleteMarkedBall();
       }},
      {"cut the selected string",
       [](EditScene& s) {
         ASSERT_EQ(s.model().SelectStringAt(136, 106), 0);
         s.model().CutSelectedString();
       }},
      {"drag that tears", [](EditScene& s) { Drag(s.model(), 2, 20, 0); }},
      {"drag that joins", [](EditScene& s) { Drag(s.model(), 3, -195, -195); }},
      {"shake", [](EditScene& s) { s.model().Shake(50); }},
      {"stop", [](EditScene& s) { s.model().Shake(0); }},
      {"stretch", [](EditScene& s) { s.model().Stretch(5.0); }},
      {"shrink", [](EditScene& s) { s.model().Stretch(0.2); }},
      {"rotate about z", [](EditScene& s) { s.model().RotateZ(0.7853981633974483); }},
      {"rotate about x in 3D",
       [](EditScene& s) {
         s.model().is3D = true;
         s.model().RotateX(-0.7853981633974483);
       }},
      {"load a file", [&triangle](EditScene& s) { LoadModelFile(s.model(), triangle); }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditScene s;
    Structure& m = s.model();
    m.balls[2]->vx = 1.5;  // some motion to bring back
    const ModelFields before = FieldsOf(m);
    const ModelSnapshot before_snapshot = m.TakeSnapshot();
    c.edit(s);
    const ModelFields after = FieldsOf(m);
    const ModelSnapshot after_snapshot = m.TakeSnapshot();
    ASSERT_FALSE(after == before) << "the edit changed nothing";
    EXPECT_TRUE(after_snapshot != before_snapshot);

    // Time passes; strings sound.
    for (int tick = 0; tick < 3; ++tick) {
      m.Step(true);
      m.Draw();
    }
    std::multiset<std::pair<int, int>> sounding;
    for (const auto& b : m.strings) {
      if (b->remain > 0) sounding.insert({b->channel, b->note});
    }

    const size_t sent = s.recorder.Messages().size();
    const RandomSource random = SharedRandom();
    m.Restore(before_snapshot);
    EXPECT_EQ(FieldsOf(m).FirstDifference(before), "") << "undo";
    std::multiset<std::pair<int, int>> ended;
    for (const Bytes& msg : s.SentSince(sent)) {
      ASSERT_EQ(msg.size(), 3u);
      EXPECT_EQ(msg[0] & 0xF0, 0x90);
      EXPECT_EQ(msg[2], 0) << "only note offs";
      ended.insert({msg[0] & 0x0F, msg[1]});
    }
    EXPECT_EQ(ended, sounding) << "one note off per sounding string";
    for (const auto& b : m.strings) EXPECT_EQ(b->remain, 0);
    EXPECT_TRUE(random == SharedRandom()) << "putting back draws nothing";

    m.Step(true);
    m.Draw();
    m.Restore(after_snapshot);
    EXPECT_EQ(FieldsOf(m).FirstDifference(after), "") << "redo";
  }
}

TEST(Snapshot, BallsComeBackWithTheirIndicesShapesAndStackingOrder) {
  Scene s;
  s.model.is3D = true;
  s.model.ball_d = 20;
  s.PlaceBall(10.7, 20.2, 900);
  s.PlaceBall(50, 60, 100);
  s.PlaceBall(90, 10, 500);
  s.model.JoinBalls(0, 1);
  const ModelSnapshot snapshot = s.model.TakeSnapshot();

  // Everything changes: a ball deleted, one added and held, one marked, a string selected.
  s.model.balls[2]->marked = true;
  s.model.DeleteMarkedBall();
  s.model.AddBall(300, 300, 500).held = true;
  s.model.balls[0]->marked = true;
  s.model.SelectStringAt(40, 45);
  s.model.col_ball_brush = 0x123456;

  s.model.Restore(snapshot);
  ASSERT_EQ(s.model.balls.size(), 3u);
  EXPECT_EQ(s.model.selected_string, nullptr);
  for (size_t i = 0; i < 3; ++i) {
    const Ball& n = *s.model.balls[i];
    EXPECT_TRUE(n.alive) << i;
    EXPECT_FALSE(n.held) << i;
    EXPECT_FALSE(n.marked) << i;
    EXPECT_EQ(n.shape->Tag, int(i));
    EXPECT_TRUE(n.shape->visible) << i;
    EXPECT_EQ(n.shape->brush, 0x123456u) << "today's colours";
  }
  EXPECT_FALSE(s.model.strings[0]->selected);
  const BallShape& near = *s.model.balls[0]->shape;
  EXPECT_EQ(near.left, 10);
  EXPECT_EQ(near.top, 20);
  EXPECT_EQ(near.width, 28) << "sized by depth, as a step sizes it";
  EXPECT_EQ(s.model.balls[1]->shape->width, 12);
  // The nearest ball lies on top.
  const std::vector<const BallShape*> order = s.model.ShapesInStackingOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), &near);
  EXPECT_EQ(order.front(), s.model.balls[1]->shape.get());
}

TEST(Snapshot, AStringToABallThatIsNotThereComesBackDead) {
  Scene s;
  s.PlaceBall(0, 0);
  s.PlaceBall(100, 0);
  ModelSnapshot snapshot = s.model.TakeSnapshot();
  snapshot.strings.push_back({0, 5, 0, 0, 0, 0, true});
  snapshot.strings.push_back({0, 1, 0, 0, 0, 0, true});
  snapshot.balls[1].alive = false;
  s.model.Restore(snapshot);
  ASSERT_EQ(s.model.strings.size(), 2u);
  EXPECT_FALSE(s.model.strings[0]->alive);
  EXPECT_FALSE(s.model.strings[1]->alive) << "its second ball is dead";
  s.model.Step(true);  // and nothing reaches past the list
  s.model.Draw();
}

TEST(Snapshot, ADragThatJoinsOrTearsNothingLeavesTheStringsTheSame) {
  EditScene s;
  Structure& m = s.model();
  const ModelSnapshot before = m.TakeSnapshot();
  Drag(m, 0, 5, 5);
  EXPECT_TRUE(m.TakeSnapshot().SameStrings(before));
  EXPECT_TRUE(m.TakeSnapshot() != before);
  Drag(m, 2, 20, 0);  // tears 1-2
  EXPECT_FALSE(m.TakeSnapshot().SameStrings(before));
}

// What the undo history holds: two snapshots per step, at most 100 steps.
TEST(Snapshot, MemoryOfA3000BallModel) {
  Scene s(4000, 4000);
  for (int i = 0; i < 3000; ++i) s.PlaceBall(i % 60 * 60, i / 60 * 60);
  for (int i = 0; i < 3000; ++i) s.model.JoinBalls(i, (i + 1) % 3000);
  const ModelSnapshot snapshot = s.model.TakeSnapshot();
  const size_t bytes = snapshot.Bytes();
  ::testing::Test::RecordProperty("snapshot_bytes", static_cast<int>(bytes));
  std::printf("a snapshot of 3000 balls and 3000 strings: %zu bytes; 100 steps: %zu bytes\n", bytes,
              200 * bytes);
  EXPECT_LE(bytes, 3000 * 56 + 3000 * 32 + 64);
}

}  // namespace
}  // namespace tamble
