// The simulation step: forces, motion, walls, the hover brake, depth and placement.
#include <gtest/gtest.h>

#include <cmath>

#include "model/Random.h"
#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;
using testing::TwoBallsOneString;

TEST(Step, StretchedStringPullsBothBallsTogether) {
  Scene s;
  s.model.best_len = 60;
  s.model.hardness = 1;
  TwoBallsOneString(s, 100);  // (100, 100) and (200, 100)
  s.model.Step(false);
  s.model.Draw();
  const Ball& a = *s.model.balls[0];
  const Ball& b = *s.model.balls[1];
  // 0.05 x 40 = 2 pixels per tick toward each other, moved, then halved by decay 0.5.
  EXPECT_DOUBLE_EQ(a.x, 102);
  EXPECT_DOUBLE_EQ(b.x, 198);
  EXPECT_DOUBLE_EQ(a.vx, 1);
  EXPECT_DOUBLE_EQ(b.vx, -1);
  EXPECT_DOUBLE_EQ(a.vy, 0);
  // The length is the one measured before the move; after it the balls are 96 apart.
  EXPECT_DOUBLE_EQ(s.model.strings[0]->length, 100);
}

// The offsets are 30, 40 and 120. In 2D the depth is left out, giving 50; in 3D the square root of
// 900 + 1600 + 14400 is 130.
TEST(Step, StringMeasuresSpatialLengthOnlyIn3D) {
  for (bool three : {false, true}) {
    Scene s;
    s.model.is3D = three;
    s.PlaceBall(100, 100, 300);
    s.PlaceBall(130, 140, 420);
    s.model.JoinBalls(0, 1);
    s.model.Step(false);
    s.model.Draw();
    EXPECT_DOUBLE_EQ(s.model.strings[0]->length, three ? 130 : 50) << three;
  }
}

TEST(Step, CoincidentBallsArePushedApartAlongARandomAxis) {
  Scene s;
  // A decay of 1 leaves the velocity undamped, so the force can be read from it directly.
  s.model.decay = 1;
  TwoBallsOneString(s, 0);
  // The copy is taken before the step, so it foretells the draw that chooses the axis.
  RandomSource predict = SharedRandom();
  const uint32_t r = predict.Next();
  s.model.Step(false);
  s.model.Draw();
  // f = 0.05 x best_len x hardness = 3 along the axis, B gains it, A loses it.
  const double k2D[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const Ball& a = *s.model.balls[0];
  const Ball& b = *s.model.balls[1];
  // B gains 3 and A loses 3 along the axis, hence a difference of 6. The last check, that the two
  // are opposite, rules out an uneven split.
  EXPECT_DOUBLE_EQ(b.vx - a.vx, 6 * k2D[r % 4][0]);
  EXPECT_DOUBLE_EQ(b.vy - a.vy, 6 * k2D[r % 4][1]);
  EXPECT_DOUBLE_EQ(b.vx, -a.vx);
}

// Repulsion runs only when Step is given true. With false the same two balls stay at rest, since
// no string joins them.
TEST(Step, RepulsionPushesBallsApartOnlyInFullSteps) {
  for (bool full : {true, false}) {
    Scene s;
    s.model.repel = 1;
    s.model.decay = 1;
    s.PlaceBall(100, 100);
    s.PlaceBall(200, 100);
    s.model.Step(full);
    // q = 100^2 x 0.0001 = 1: one pixel per tick away from each other.
    EXPECT_DOUBLE_EQ(s.model.balls[0]->vx, full ? -1 : 0) << full;
    EXPECT_DOUBLE_EQ(s.model.balls[1]->vx, full ? 1 : 0) << full;
  }
}

TEST(Step, RepulsionSkipsDeadBallsAndCoincidentPairs) {
  Scene s;
  s.model.repel = 1;
  s.model.decay = 1;
  s.PlaceBall(100, 100);
  s.PlaceBall(100, 100);  // same spot: no push
  // A live ball at this distance of 100 would push the other two by 1, as the test above shows.
  // Their zero velocity therefore covers both the dead ball and the coincident pair.
  s.PlaceBall(200, 100).alive = false;
  s.model.Step(true);
  s.model.Draw();
  EXPECT_EQ(s.model.balls[0]->vx, 0);
  EXPECT_EQ(s.model.balls[1]->vx, 0);
}

TEST(Step, RepulsionZeroesDepthVelocityIn2D) {
  Scene s;
  s.model.repel = 1;
  // A single ball is enough: the depth velocity is cleared for the ball itself, without a partner
  // to repel it.
  s.PlaceBall(100, 100).vz = 5;
  s.model.Step(true);
  s.model.Draw();
  EXPECT_EQ(s.model.balls[0]->vz, 0);
}

// The speed is cut from 30 to 20 before the move, which takes the ball to 120, and decay 0.5 then
// leaves 10. Damping first would give 15 and a place of 115.
TEST(Step, SpeedLimitCapsTheMoveThenDampingHalves) {
  Scene s;
  s.model.max_speed = 20;
  s.PlaceBall(100, 100).vx = 30;
  s.model.Step(false);
  s.model.Draw();
  EXPECT_DOUBLE_EQ(s.model.balls[0]->x, 120);
  EXPECT_DOUBLE_EQ(s.model.balls[0]->vx, 10);
}

// The far walls lie at the window size less the shape: 640 - 12 = 628 and 480 - 12 = 468. On the
// right, 630 + 5 = 635 passes 628, so x becomes 628 and the velocity -5, which damping halves to
// -2.5. The check follows the move: the left ball starts inside at 2, reaches -3 and is set to 0.
TEST(Step, WallsSetTheBallFlushAndReverseItsVelocityBeforeDamping) {
  struct Case {
    const char* name;
    double x, y, vx, vy;
    double want_x, want_y, want_vx, want_vy;
  } cases[] = {
      // client 640 x 480, shape 12 x 12, decay 0.5
      {"right", 630, 100, 5, 0, 628, 100, -2.5, 0},
      {"left", 2, 100, -5, 0, 0, 100, 2.5, 0},
      {"bottom", 100, 470, 0, 5, 100, 468, 0, -2.5},
      {"top", 100, 3, 0, -5, 100, 0, 0, 2.5},
      {"corner", 631, 471, 5, 5, 628, 468, -2.5, -2.5},
      {"inside", 300, 200, 5, -5, 305, 195, 2.5, -2.5},
  };
  for (const Case& c : cases) {
    Scene s;
    Ball& n = s.PlaceBall(c.x, c.y);
    n.vx = c.vx;
    n.vy = c.vy;
    s.model.Step(false);
    s.model.Draw();
    EXPECT_DOUBLE_EQ(n.x, c.want_x) << c.name;
    EXPECT_DOUBLE_EQ(n.y, c.want_y) << c.name;
    EXPECT_DOUBLE_EQ(n.vx, c.want_vx) << c.name;
    EXPECT_DOUBLE_EQ(n.vy, c.want_vy) << c.name;
  }
}

// Depth runs from 0 to 1000 less the shape's height, here 988. 985 + 10 = 995 is set back to 988,
// and 5 - 10 = -5 to 0; the velocity turns round and is halved.
TEST(Step, DepthWallsIn3DUseTheShapeHeight) {
  struct Case {
    double z, vz, want_z, want_vz;
  } cases[] = {{985, 10, 988, -5}, {5, -10, 0, 5}};
  for (const Case& c : cases) {
    Scene s;
    s.model.is3D = true;
    Ball& n = s.PlaceBall(300, 200, c.z);
    n.vz = c.vz;
    s.model.Step(false);
    s.model.Draw();
    // One ball: its own depth is the centre, so the shift moves it back to 500 afterwards.
    EXPECT_DOUBLE_EQ(n.vz, c.want_vz) << c.z;
    // center_z keeps the mean from before the shift, which makes the ball's depth at the wall
    // visible here.
    EXPECT_EQ(s.model.center_z, static_cast<int>(c.want_z)) << c.z;
    EXPECT_DOUBLE_EQ(n.z, 500) << c.z;
  }
}

TEST(Step, AWindowSmallerThanABallLeavesItAtANegativePlace) {
  Scene s(8, 8);
  Ball& n = s.PlaceBall(0, 0);
  n.vx = 1;
  s.model.Step(false);
  s.model.Draw();
  // The far wall lies at 8 - 12 = -4, so the ball moved to 1 is set to -4. The near wall at 0 does
  // not then pull it back, and the velocity is reversed once, from 1 to -1, before it is halved.
  EXPECT_DOUBLE_EQ(n.x, -4);
  EXPECT_DOUBLE_EQ(n.vx, -0.5);
}

TEST(Step, HeldBallStaysButKeepsTheForcesInItsVelocity) {
  Scene s;
  TwoBallsOneString(s, 100);
  Ball& held = *s.model.balls[0];
  held.held = true;
  s.model.Step(false);
  s.model.Draw();
  EXPECT_DOUBLE_EQ(held.x, 100);
  // The string's pull of 0.05 x 40 = 2 is still added to a held ball. The move and the damping are
  // what it skips, so the velocity stays 2 while the free ball goes to 198.
  EXPECT_DOUBLE_EQ(held.vx, 2);  // not moved, not damped
  EXPECT_DOUBLE_EQ(s.model.balls[1]->x, 198);
  EXPECT_DOUBLE_EQ(held.z, 500);
}

TEST(Step, HeldBallDepthIsPinnedToTheCentreIn3D) {
  Scene s;
  s.model.is3D = true;
  s.PlaceBall(100, 100, 300);
  s.PlaceBall(200, 100, 700);
  Ball& held = s.PlaceBall(300, 100, 900);
  held.held = true;
  // The pin uses the centre left by the previous step, so it has to be set before Step, which
  // replaces it.
  s.model.center_z = 420;
  s.model.Step(false);
  s.model.Draw();
  // Pinned to 420, then everything moved by 500 - mean(300, 700, 420) = 500 - 473.
  EXPECT_EQ(s.model.center_z, 473);
  EXPECT_DOUBLE_EQ(held.z, 420 + 27);
}

// The brake leaves a fifth of the speed, 10 to 2, and the limit of 50 is exclusive. The distance
// runs from the ball's x and y, its shape's corner, before it moves: measured from the middle of a
// 12-pixel shape or after the move to 110, the mouse at 150 would be near enough to brake.
TEST(Step, HoverBrakeSlowsTheNearestBallWithinFiftyPixels) {
  struct Case {
    double mouse_dx;
    bool hover;
    double want_vx;
  } cases[] = {{30, true, 2}, {49, true, 2}, {50, true, 10}, {30, false, 10}};
  for (const Case& c : cases) {
    Scene s;
    s.model.decay = 1;
    Ball& n = s.PlaceBall(100, 100);
    n.vx = 10;
    s.model.HoverAt(static_cast<int>(100 + c.mouse_dx), 100);
    if (!c.hover) s.model.HoverOff();
    s.model.Step(false);
    s.model.Draw();
    EXPECT_DOUBLE_EQ(n.vx, c.want_vx) << c.mouse_dx << " " << c.hover;
  }
}

// Both balls are 30 pixels from the mouse. On a tie the one earlier in the list keeps the brake,
// so list order decides.
TEST(Step, HoverBrakePicksOnlyTheFirstOfEquallyNearBalls) {
  Scene s;
  s.model.decay = 1;
  Ball& a = s.PlaceBall(70, 100);
  Ball& b = s.PlaceBall(130, 100);
  a.vy = b.vy = 10;
  s.model.HoverAt(100, 100);
  s.model.Step(false);
  s.model.Draw();
  EXPECT_DOUBLE_EQ(a.vy, 2);
  EXPECT_DOUBLE_EQ(b.vy, 10);
}

TEST(Step, GravityPullsEveryBallDown) {
  Scene s;
  s.model.gravity = 0.5;
  s.model.decay = 1;
  s.PlaceBall(100, 100);
  s.model.Step(false);
  s.model.Draw();
  EXPECT_DOUBLE_EQ(s.model.balls[0]->vy, 0.5);
  // Gravity goes into the velocity before the move, so the ball already falls by 0.5 in the first
  // tick.
  EXPECT_DOUBLE_EQ(s.model.balls[0]->y, 100.5);
}

TEST(Step, CentreIsTheTruncatedMeanOfTheLiveBalls) {
  Scene s;
  s.PlaceBall(10.7, 20.2);
  s.PlaceBall(31.6, 41.9);
  // The dead ball is far off, so counting it would shift the mean clearly.
  s.PlaceBall(500, 400).alive = false;
  s.model.Step(false);
  s.model.Draw();
  // The running sums are truncated after each addition: 10 then trunc(10 + 31.6) = 41.
  EXPECT_EQ(s.model.center_x, 41 / 2);
  // Here 20 + 41.9 becomes 61, and 61 / 2 is 30. Truncating only at the end would give 62.1 / 2 =
  // 31, so the expected values depend on the truncation in each addition.
  EXPECT_EQ(s.model.center_y, 61 / 2);
  EXPECT_EQ(s.model.center_z, 500);
}

TEST(Step, EmptyModelCentresOnTheWindow) {
  Scene s(641, 479);
  // The 7s make a field that the step failed to set stand out. The expected values are the halves
  // of 641 and 479, rounded down.
  s.model.center_x = s.model.center_y = s.model.center_z = 7;
  s.model.Step(true);
  s.model.Draw();
  EXPECT_EQ(s.model.center_x, 320);
  EXPECT_EQ(s.model.center_y, 239);
  EXPECT_EQ(s.model.center_z, 500);
}

// The size is ball_d x (0.5 + depth / 1000), truncated, with the depth after the shift. The near
// ball shows the order: 1.5 x 12 = 18 at depth 1000, while its old depth of 988 would give 17. The
// middle one gets 0.988 x 12 = 11.856, so 11.
TEST(Step, DepthIsRecentredAndSizesFollowDepthIn3D) {
  Scene s;
  s.model.is3D = true;
  s.model.ball_d = 12;
  Ball& near = s.PlaceBall(100, 100, 988);
  Ball& far = s.PlaceBall(200, 100, 0);
  Ball& mid = s.PlaceBall(300, 100, 476);
  s.model.Step(false);
  s.model.Draw();
  // mean (988 + 0 + 476) / 3 = 488, so every depth moves up by 12.
  EXPECT_EQ(s.model.center_z, 488);
  EXPECT_DOUBLE_EQ(near.z, 1000);
  EXPECT_DOUBLE_EQ(far.z, 12);
  EXPECT_DOUBLE_EQ(mid.z, 488);
  EXPECT_EQ(near.shape->width, 18);  // one and a half times ball_d at depth 1000
  EXPECT_EQ(near.shape->height, 18);
  EXPECT_EQ(far.shape->width, 6);  // trunc(0.512 x 12)
  EXPECT_EQ(mid.shape->width, 11);
  const double mean = (near.z + far.z + mid.z) / 3;
  // The shift uses the truncated centre, so the new mean may miss 500 by up to 1.
  EXPECT_NEAR(mean, 500, 1);
}

TEST(Step, PlacesShapesAtTheTruncatedPositionWithTheNominalSizeIn2D) {
  Scene s;
  s.model.ball_d = 20;
  // The fractions tell truncating from rounding: 100.9 must give 100, not 101.
  Ball& n = s.PlaceBall(100.9, 50.2);
  s.model.Step(false);
  s.model.Draw();
  EXPECT_EQ(n.shape->left, 100);
  EXPECT_EQ(n.shape->top, 50);
  EXPECT_EQ(n.shape->width, 20);
  EXPECT_EQ(n.shape->height, 20);
  EXPECT_DOUBLE_EQ(n.z, 500);
}

TEST(Step, StacksTheDeepestBallOnTop) {
  Scene s;
  s.model.is3D = true;
  s.PlaceBall(100, 100, 700);
  s.PlaceBall(100, 100, 200);
  s.PlaceBall(100, 100, 500);
  s.model.balls[1]->alive = false;
  s.model.balls[1]->shape->visible = false;
  s.model.Step(false);
  s.model.Draw();
  // The list runs from bottom to top and leaves out the hidden dead ball. Recentring moves the
  // live depths from 700 and 500 to 600 and 400 but keeps their order.
  const auto order = s.model.ShapesInStackingOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->Tag, 2);
  EXPECT_EQ(order[1]->Tag, 0);
  // The point lies inside both live shapes, so the hit goes to the topmost, ball 0.
  EXPECT_EQ(s.model.BallAt(105, 105), 0);
}

TEST(Step, DrawsNothingTheTicksDrawAfterIt) {
  Scene s;
  TwoBallsOneString(s, 100);
  // The step only moves the model; the clock's tick publishes the frame afterwards.
  s.model.Step(true);
  EXPECT_EQ(s.host.repaints, 0);
  EXPECT_TRUE(s.host.segments.empty());
  s.model.Draw();
  EXPECT_EQ(s.host.repaints, 1);
  EXPECT_EQ(s.host.segments.size(), 1u);
}

TEST(Step, NonFiniteParametersLeaveEveryBallInTheWindow) {
  const double inf = INFINITY;
  for (double v : {double(NAN), inf, -inf, 1e308, -1e308, 0.0}) {
    Scene s;
    s.model.is3D = true;
    s.model.decay = v;
    s.model.hardness = v;
    s.model.repel = v;
    s.model.gravity = v;
    TwoBallsOneString(s, 50);
    // This ball shares its spot with the first ball of the string, so the coincident case also
    // meets the extreme values.
    s.PlaceBall(100, 100);
    // Several steps are needed because a bad velocity or centre from one step feeds into the next.
    for (int i = 0; i < 5; ++i) {
      s.model.Step(true);
      s.model.Draw();
    }
    // However wild the forces, the speed limit and the walls keep every ball a number inside the
    // window, and its shape where the ball is.
    for (const auto& n : s.model.balls) {
      EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y) && std::isfinite(n->z)) << v;
      EXPECT_TRUE(n->x >= 0 && n->x <= s.host.ClientWidth()) << v << " x " << n->x;
      EXPECT_TRUE(n->y >= 0 && n->y <= s.host.ClientHeight()) << v << " y " << n->y;
      EXPECT_EQ(n->shape->left, static_cast<int>(n->x)) << v;
      EXPECT_EQ(n->shape->top, static_cast<int>(n->y)) << v;
    }
  }
}

}  // namespace
}  // namespace tamble
