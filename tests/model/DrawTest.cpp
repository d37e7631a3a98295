// Drawing the strings: colours by state, end points, order against the repaint.
#include <gtest/gtest.h>

#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;
using testing::Segment;

// Draws small scenes and compares what the scene's host recorded: line segments with their colours
// and end points, the number of repaints, and the order of the calls. Most of the tests set the
// model's fields directly and call Draw without a Step, so the positions are exactly those given.
// The last test asks BallAt which ball lies under a point.
TEST(Draw, StringColourFollowsItsState) {
  // Selection wins over sound: a selected string with remain 5 is still 0x0000FF. Otherwise a
  // remain above 0 picks the colour by channel, and 0 or less gives the silent colour on either
  // channel.
  struct Case {
    const char* name;
    bool selected;
    int remain;
    int channel;
    Colour want;
  } cases[] = {
      {"silent", false, 0, 0, 0x800000},
      {"silent on the short channel", false, 0, 1, 0x800000},
      {"sounding long", false, 5, 0, 0xFFFF00},
      {"sounding short", false, 1, 1, 0xFF00FF},
      {"selected", true, 0, 0, 0x0000FF},
      {"selected and sounding", true, 5, 0, 0x0000FF},
      {"just ran down", false, 0, 0, 0x800000},
      {"negative remain", false, -3, 0, 0x800000},
  };
  for (const Case& c : cases) {
    Scene s;
    testing::TwoBallsOneString(s, 100);
    String& b = *s.model.strings[0];
    b.selected = c.selected;
    b.remain = c.remain;
    b.channel = c.channel;
    s.model.Draw();
    ASSERT_EQ(s.host.segments.size(), 1u) << c.name;
    EXPECT_EQ(s.host.segments[0].colour, c.want) << c.name;
  }
}

TEST(Draw, LinesJoinTheBallCentresFromTheNominalDiameter) {
  Scene s;
  s.model.ball_d = 12;
  s.PlaceBall(100, 50);
  s.PlaceBall(200, 50);
  s.model.JoinBalls(0, 1);
  s.model.Draw();
  ASSERT_EQ(s.host.segments.size(), 1u);
  // Half of 12 is 6, added to both coordinates of each ball: (100, 50) becomes (106, 56).
  EXPECT_EQ(s.host.segments[0], (Segment{0x800000, 106, 56, 206, 56}));
}

TEST(Draw, HalfTheDiameterRoundsTowardZeroAndEndsAreTruncated) {
  Scene s;
  s.model.ball_d = 13;  // half is 6
  s.model.is3D = true;  // depth does not change where strings attach
  s.PlaceBall(10.9, -20.5, 900);
  s.PlaceBall(-10.5, 5.99, 100);
  s.model.JoinBalls(0, 1);
  s.model.Draw();
  ASSERT_EQ(s.host.segments.size(), 1u);
  // With 6 added, 10.9 gives 16 and -20.5 gives -14; the other end gives -4 and 11. Rounding down
  // would give -15 and -5 for the negative ones.
  EXPECT_EQ(s.host.segments[0], (Segment{0x800000, 16, -14, -4, 11}));
}

TEST(Draw, DeadStringsAreNotDrawnAndTheOrderIsTheListOrder) {
  Scene s;
  for (int i = 0; i < 4; ++i) s.PlaceBall(i * 100, 0);
  s.model.JoinBalls(0, 1);
  s.model.JoinBalls(1, 2);
  s.model.JoinBalls(2, 3);
  s.model.strings[1]->alive = false;
  s.model.Draw();
  ASSERT_EQ(s.host.segments.size(), 2u);
  EXPECT_EQ(s.host.segments[0].x1, 6);
  // The second segment is string 2, which starts at ball 2: 200 + 6. The dead string 1 would have
  // started at 106.
  EXPECT_EQ(s.host.segments[1].x1, 206);
}

TEST(Draw, RepaintsTheSceneBeforeDrawingTheLines) {
  Scene s;
  testing::TwoBallsOneString(s, 100);
  s.model.Draw();
  // The order matters, as a repaint after the lines would cover them.
  EXPECT_EQ(s.host.log, (std::vector<std::string>{"repaint", "line"}));
}

TEST(Draw, WithoutTheBackLayerTheLinesAreStillDrawn) {
  Scene s;
  testing::TwoBallsOneString(s, 100);
  s.model.surface = nullptr;
  s.model.Draw();
  s.model.Draw();
  EXPECT_EQ(s.host.repaints, 0);
  EXPECT_EQ(s.host.segments.size(), 2u);  // drawn over what the last call left
}

TEST(Draw, AModelWithoutAWindowDrawsNothingAndDoesNotCrash) {
  // There is no host to give a window size, so Step works with a width of 0, and 0 less a ball's
  // 12 leaves -12.
  Structure m(nullptr);
  m.AddBall(1, 1, 500);
  m.AddBall(50, 1, 500);
  m.JoinBalls(0, 1);
  m.Step(true);
  m.Draw();
  m.Draw();
  // A 0 x 0 client area puts every ball flush against its right and bottom edges.
  EXPECT_EQ(m.balls[0]->x, -12);
  EXPECT_EQ(m.center_x, -12);
}

TEST(Draw, HitTestFindsTheTopmostShowingBall) {
  Scene s;
  s.PlaceBall(100, 100);  // 0: below
  s.PlaceBall(105, 105);  // 1: above, overlapping
  s.PlaceBall(300, 300).shape->visible = false;
  s.model.Step(false);
  s.model.Draw();
  // A higher stack_order is nearer the front, so ball 0 now covers ball 1 where they overlap.
  s.model.balls[0]->shape->stack_order = 100;  // bring 0 to the front
  EXPECT_EQ(s.model.BallAt(106, 106), 0);
  // A ball covers 12 pixels from its position: ball 0 spans 100 to 111 and ball 1 spans 105 to
  // 116. So 116 is ball 1's last pixel, and (106, 106) above lies in both squares.
  EXPECT_EQ(s.model.BallAt(116, 116), 1);
  EXPECT_EQ(s.model.BallAt(100, 100), 0);
  EXPECT_EQ(s.model.BallAt(112, 100), -1);  // just right of ball 0's square
  EXPECT_EQ(s.model.BallAt(301, 301), -1);  // hidden
}

}  // namespace
}  // namespace tamble
