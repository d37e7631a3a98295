// The model's data: construction, indices, clearing.
#include <gtest/gtest.h>

#include "model/Random.h"
#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::FakeHost;
using testing::Scene;

TEST(Structure, ConstructorValues) {
  // The odd window size shows that the centre is halved with truncation: 641 gives 320 and 479
  // gives 239.
  FakeHost host(641, 479);
  Structure m(&host);
  EXPECT_EQ(m.host, &host);
  EXPECT_EQ(m.midi_port, nullptr);
  EXPECT_TRUE(m.balls.empty());
  EXPECT_TRUE(m.strings.empty());
  EXPECT_EQ(m.surface, nullptr);
  // The parameters' construction values are checked against the settings table, whose defaults
  // they are but for three (tests/settings/SettingsTableTest).
  EXPECT_EQ(m.ch_long, 0);
  // Notes of stretched strings go out on ch_long and those of short ones on ch_short, so the two
  // must differ to stay apart.
  EXPECT_EQ(m.ch_short, 1);
  EXPECT_EQ(m.HoverX(), 0);
  EXPECT_EQ(m.HoverY(), 0);
  EXPECT_EQ(m.grab_x, 0);
  EXPECT_EQ(m.grab_y, 0);
  EXPECT_EQ(m.center_x, 320);
  EXPECT_EQ(m.center_y, 239);
  EXPECT_EQ(m.center_z, 500);
  EXPECT_EQ(m.selected_string, nullptr);
  EXPECT_FALSE(m.Hovering());
  // -1 stands for no note yet. It lets the first note take its computed pitch without a random
  // draw.
  EXPECT_EQ(m.last_note, -1);
  EXPECT_EQ(m.mean_stretch, 0.0);
}

TEST(Structure, AddNodeGivesEachBallItsIndexAndTheNominalLooks) {
  Scene s;
  // Size and colours are set before the balls are added, because AddBall gives them to the shape
  // at that moment.
  s.model.ball_d = 16;
  s.model.col_ball_pen = 0x123456;
  s.model.col_ball_brush = 0x654321;
  for (int i = 0; i < 3; ++i) {
    Ball& n = s.model.AddBall(10 * i, 20 * i, 500 + i);
    // The tag is the ball's place in the list, and it leads from a shape back to its ball.
    EXPECT_EQ(n.shape->Tag, i);
    EXPECT_EQ(n.x, 10 * i);
    EXPECT_EQ(n.y, 20 * i);
    EXPECT_EQ(n.z, 500 + i);
    EXPECT_EQ(n.vx, 0);
    EXPECT_TRUE(n.alive);
    EXPECT_FALSE(n.held);
    EXPECT_FALSE(n.marked);
    EXPECT_EQ(n.shape->left, 10 * i);
    EXPECT_EQ(n.shape->top, 20 * i);
    EXPECT_EQ(n.shape->width, 16);
    EXPECT_EQ(n.shape->height, 16);
    EXPECT_EQ(n.shape->pen, 0x123456u);
    EXPECT_EQ(n.shape->brush, 0x654321u);
  }
  // Each new ball lies above the ones before it.
  EXPECT_LT(s.model.balls[0]->shape->stack_order, s.model.balls[2]->shape->stack_order);
}

// A pair has one record whichever way round it is named. A cut string is revived in place rather
// than added again, so the reference b stays valid throughout.
TEST(Structure, JoinNodesReusesTheRecordOfTheSamePairInEitherOrder) {
  Scene s;
  for (int i = 0; i < 3; ++i) s.PlaceBall(i * 50, 0);
  s.model.JoinBalls(0, 1);
  s.model.JoinBalls(1, 0);  // already joined
  s.model.JoinBalls(0, 1);
  ASSERT_EQ(s.model.strings.size(), 1u);

  String& b = *s.model.strings[0];
  b.alive = false;  // cut
  b.remain = 7;
  b.note = 64;
  s.model.JoinBalls(1, 0);  // joined again, the other way round
  ASSERT_EQ(s.model.strings.size(), 1u);
  EXPECT_TRUE(b.alive);
  // The ends follow the order of the latest call, so they are swapped compared with the first
  // join.
  EXPECT_EQ(b.ball1, 1);
  EXPECT_EQ(b.ball2, 0);
  // The old countdown of 7 must not carry over: a positive remain would mark the revived string as
  // sounding and keep it from starting a note.
  EXPECT_EQ(b.remain, 0);
  EXPECT_EQ(b.note, 64);  // kept until the sound rules overwrite it
}

TEST(Structure, JoinNodesIgnoresBadIndicesAndDeadBalls) {
  Scene s;
  for (int i = 0; i < 3; ++i) s.PlaceBall(i * 50, 0);
  s.model.balls[2]->alive = false;
  // The pairs cover an index below 0, index 3, which is one past the last ball, in either
  // position, and the dead ball 2 as first and as second end. The list stays empty throughout, so
  // each refusal is seen on its own.
  for (auto [a, b] : {std::pair{-1, 0}, {0, 3}, {3, 0}, {0, 2}, {2, 1}}) {
    s.model.JoinBalls(a, b);
    EXPECT_TRUE(s.model.strings.empty()) << a << "-" << b;
  }
  s.model.JoinBalls(1, 1);  // a ball may be joined to itself
  EXPECT_EQ(s.model.strings.size(), 1u);
}

TEST(Structure, ClearEmptiesBothListsDropsTheSelectionAndKeepsTheRest) {
  Scene s;
  testing::TwoBallsOneString(s, 100);
  s.model.balls[1]->alive = false;
  s.model.balls[1]->shape->visible = false;
  // This is a plain pointer into an object the list owns. Clear destroys that object, so it must
  // also reset the pointer or leave it dangling.
  s.model.selected_string = s.model.strings[0].get();
  s.model.best_len = 77;
  // Parameters, last note, hover state and centre are not part of the lists and must survive. The
  // next note after a Clear therefore still follows from note 64.
  s.model.last_note = 64;
  s.model.HoverAt(0, 0);
  s.model.center_z = 321;

  s.model.Clear();

  EXPECT_TRUE(s.model.balls.empty());
  EXPECT_TRUE(s.model.strings.empty());
  EXPECT_EQ(s.model.selected_string, nullptr);
  EXPECT_EQ(s.model.best_len, 77);
  EXPECT_EQ(s.model.last_note, 64);
  EXPECT_TRUE(s.model.Hovering());
  EXPECT_EQ(s.model.center_z, 321);
  // New balls start again at index 0.
  EXPECT_EQ(s.model.AddBall(1, 2, 3).shape->Tag, 0);
}

// The result is the difference itself, not just its sign, cut toward zero. Depths less than 1
// apart, such as 5.9 and 5, compare as equal in both directions.
TEST(Structure, CompareDepthTruncatesTheDifference) {
  struct Case {
    double a, b;
    int out;
  } cases[] = {{10, 5, 5}, {5, 10, -5}, {5.9, 5, 0}, {5, 5.9, 0}, {0, 1, -1}, {1000, 0, 1000}};
  for (const Case& c : cases) {
    Ball a, b;
    a.z = c.a;
    b.z = c.b;
    EXPECT_EQ(Structure::CompareDepth(a, b), c.out) << c.a << " vs " << c.b;
  }
}

TEST(Structure, UnitVectorNormalisesHonouringTheMode) {
  Scene s;
  double x = 3, y = 4, z = 12;
  s.model.is3D = false;
  s.model.UnitVector(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.6);
  EXPECT_DOUBLE_EQ(y, 0.8);
  // In 2D the depth is left out of the length, so 3 and 4 are divided by 5, and z is set to 0
  // instead of being scaled.
  EXPECT_EQ(z, 0.0);

  // UnitVector overwrites its arguments, so the vector has to be set again. With z counted the
  // length is 13.
  x = 3, y = 4, z = 12;
  s.model.is3D = true;
  s.model.UnitVector(x, y, z);
  EXPECT_DOUBLE_EQ(x, 3.0 / 13);
  EXPECT_DOUBLE_EQ(y, 4.0 / 13);
  EXPECT_DOUBLE_EQ(z, 12.0 / 13);
}

// A zero vector has no direction, so one is drawn: remainder 6 picks among the axes in 3D and
// remainder 4 in 2D, positive directions first. The tables fix that order, which the
// coincident-ball test of the step relies on as well.
TEST(Structure, UnitVectorOfZeroIsARandomAxis) {
  Scene s;
  const double k3D[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  const double k2D[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 24; ++i) {
    // Alternating the mode gives each one twelve draws from the same running source.
    const bool three = i % 2 == 0;
    s.model.is3D = three;
    RandomSource predict = SharedRandom();
    const uint32_t r = predict.Next();
    double x = 0, y = 0, z = three ? 0 : 7;  // in 2D z is neither read nor changed
    s.model.UnitVector(x, y, z);
    if (three) {
      EXPECT_EQ(x, k3D[r % 6][0]);
      EXPECT_EQ(y, k3D[r % 6][1]);
      EXPECT_EQ(z, k3D[r % 6][2]);
    } else {
      EXPECT_EQ(x, k2D[r % 4][0]);
      EXPECT_EQ(y, k2D[r % 4][1]);
      // Unlike a nonzero vector in 2D, whose z becomes 0, the zero vector leaves z as the caller
      // had it.
      EXPECT_EQ(z, 7);
    }
    EXPECT_TRUE(predict == SharedRandom()) << "exactly one draw";
  }
}

}  // namespace
}  // namespace tamble
