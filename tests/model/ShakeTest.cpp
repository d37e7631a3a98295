// Shaking, the brief stretch or squeeze, and the rotation kicks.
#include <gtest/gtest.h>

#include <vector>

#include "model/Random.h"
#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;

constexpr double kQuarterTurn = 0.7853981633974483;

TEST(Shake, AmplitudeZeroStopsEverythingAndMovesNothing) {
  Scene s;
  testing::TwoBallsOneString(s, 100);
  for (auto& n : s.model.balls) {
    n->vx = 3;
    n->vy = -4;
    n->vz = 5;
  }
  // A copy by value, so comparing it with the shared source afterwards shows whether even one
  // number was drawn.
  const RandomSource before = SharedRandom();
  const int repaints = s.host.repaints;
  s.model.Shake(0);
  for (auto& n : s.model.balls) {
    EXPECT_EQ(n->vx, 0);
    EXPECT_EQ(n->vy, 0);
    EXPECT_EQ(n->vz, 0);
  }
  EXPECT_EQ(s.model.balls[0]->x, 100);
  EXPECT_EQ(s.model.balls[1]->x, 200);
  EXPECT_EQ(s.host.repaints, repaints + 1);  // the strings are drawn anew
  EXPECT_EQ(s.host.segments.size(), 1u);
  EXPECT_TRUE(before == SharedRandom()) << "no draws";
}

TEST(Shake, AmplitudeTenAddsUpToFiveAndMovesOnceInsideTheWindow) {
  Scene s(640, 480);
  s.PlaceBall(300, 200);
  s.PlaceBall(0, 0);                  // in a corner: a push outwards is clamped
  s.PlaceBall(628, 468);              // in the other corner
  s.PlaceBall(50, 50).alive = false;  // dead balls are shaken too (their shapes are hidden)
  // State before the shake. The added velocity can only be had as a difference, since a shake adds
  // to the velocity a ball already has.
  struct Was {
    double x, y, z, vx, vy, vz;
  };
  std::vector<Was> was;
  for (auto& n : s.model.balls) {
    n->vx = 1;
    n->vy = 2;
    n->vz = 3;
    was.push_back({n->x, n->y, n->z, n->vx, n->vy, n->vz});
  }
  // This copy replays the draws the shake is about to make. It must be taken after the balls are
  // placed and before the shake, and be advanced exactly as often as the shake draws: four balls,
  // the dead one included, make twelve draws.
  RandomSource predict = SharedRandom();
  s.model.Shake(10);
  for (size_t i = 0; i < was.size(); ++i) {
    const Ball& n = *s.model.balls[i];
    const Was& w = was[i];
    // The order x, y, z matters: each entry is matched with the next predicted draw. The corner
    // balls are held to the same numbers, so stopping at an edge limits the place and leaves the
    // new velocity as it is.
    const double added[3] = {n.vx - w.vx, n.vy - w.vy, n.vz - w.vz};
    for (double a : added) {
      EXPECT_GE(a, -4.9 - 1e-9) << i;
      EXPECT_LE(a, 5.0 + 1e-9) << i;
      // A remainder of 0 gives 0.5 * 10 = 5.0 and one of 99 gives (0.5 - 0.99) * 10 = -4.9, which
      // is why the range above is lopsided.
      EXPECT_NEAR(a, (0.5 - (predict.Next() % 100) * 0.01) * 10, 1e-9) << i;
    }
    // Depth has no window edge to stop at, so this holds exactly for each ball, while x and y can
    // be checked that way only for a ball away from the edges.
    EXPECT_DOUBLE_EQ(n.z, w.z + n.vz) << i;
    EXPECT_GE(n.x, 0) << i;
    EXPECT_LE(n.x, 628) << i;
    EXPECT_GE(n.y, 0) << i;
    EXPECT_LE(n.y, 468) << i;
    EXPECT_EQ(n.shape->left, static_cast<int>(n.x)) << i;
    EXPECT_EQ(n.shape->top, static_cast<int>(n.y)) << i;
  }
  // The middle ball is far from every edge: it moved by exactly its new velocity.
  EXPECT_DOUBLE_EQ(s.model.balls[0]->x, 300 + s.model.balls[0]->vx);
  EXPECT_DOUBLE_EQ(s.model.balls[0]->y, 200 + s.model.balls[0]->vy);
  EXPECT_TRUE(predict == SharedRandom()) << "three draws per ball";
}

// Records the parameters the model runs with at every repaint, that is at every step.
class ParameterRecorder : public SceneSurface {
 public:
  struct Seen {
    int best_len, max_speed;
    double decay;
  };
  // Keeps a reference, not a copy: the values must be read at the moment of each repaint, because
  // they are changed and put back within a single call.
  explicit ParameterRecorder(const Structure& model) : model_(model) {}
  void Repaint() override { seen.push_back({model_.best_len, model_.max_speed, model_.decay}); }
  std::vector<Seen> seen;

 private:
  const Structure& model_;
};

// Above a factor of 1 the product is kept within 200 to 400; at 1 or below it is raised to at
// least 10. Thus 5 * 30 = 150 becomes 200, but 0.5 * 500 = 250 stays. Fractions are cut off: 0.2 *
// 63 = 12.6 gives 12.
TEST(Stretch, SettlesQuietlyAtTheClampedLengthThenRestoresTheParameters) {
  struct Case {
    double factor;
    int best_len;
    int settles_at;
  } cases[] = {
      {5, 60, 300},    {5, 100, 400},                                  // 500 capped
      {5, 30, 200},                                                    // 150 raised
      {1.5, 300, 400}, {1.5, 140, 210}, {0.2, 60, 12}, {0.2, 63, 12},  // truncated
      {0.2, 40, 10},                                                   // 8 raised
      {1, 5, 10},  // a factor of 1 counts as a squeeze
      {0.5, 500, 250},
  };
  for (const Case& c : cases) {
    Scene s;
    ParameterRecorder recorder(s.model);
    // Installed before the balls are placed, so the count below also requires that building the
    // scene repaints nothing.
    s.model.surface = &recorder;
    testing::TwoBallsOneString(s, 100);
    s.model.best_len = c.best_len;
    s.model.max_speed = 33;
    s.model.decay = 0.37;

    s.model.Stretch(c.factor);

    // 25 quiet ticks and one more after the parameters are back. It must be an ASSERT, as the
    // lines below index up to entry 25.
    ASSERT_EQ(recorder.seen.size(), 26u) << c.factor << " x " << c.best_len;
    for (size_t tick = 0; tick < 25; ++tick) {
      EXPECT_EQ(recorder.seen[tick].best_len, c.settles_at) << c.factor << " x " << c.best_len;
      EXPECT_EQ(recorder.seen[tick].max_speed, 50);
      EXPECT_EQ(recorder.seen[tick].decay, 0.0);
    }
    EXPECT_EQ(recorder.seen[25].best_len, c.best_len);
    EXPECT_EQ(recorder.seen[25].max_speed, 33);
    EXPECT_EQ(recorder.seen[25].decay, 0.37);
    EXPECT_EQ(s.model.best_len, c.best_len);
    EXPECT_EQ(s.model.max_speed, 33);
    EXPECT_EQ(s.model.decay, 0.37);
  }
}

TEST(Stretch, TheQuietTicksCarryTheStructureTowardsTheNewLength) {
  Scene s;
  testing::TwoBallsOneString(s, 60, 200, 200);
  s.model.Stretch(5);
  // Measured once the old rest length is back, so the balls keep the distance they gained during
  // the quiet ticks.
  const double apart = s.model.balls[1]->x - s.model.balls[0]->x;
  EXPECT_GT(apart, 200);
}

TEST(Rotate, XAndYDoNothingIn2D) {
  for (auto rotate : {&Structure::RotateX, &Structure::RotateY}) {
    Scene s;
    s.model.is3D = false;
    // The ball is placed away from this centre and given a velocity, so a turn would change its
    // velocity and a step alone would move it from 300 to 301.
    s.model.center_x = 111;
    s.model.center_y = 222;
    s.PlaceBall(300, 200).vx = 1;
    const int repaints = s.host.repaints;
    (s.model.*rotate)(kQuarterTurn);
    const Ball& n = *s.model.balls[0];
    EXPECT_EQ(n.x, 300);
    EXPECT_EQ(n.vx, 1);
    EXPECT_EQ(n.vy, 0);
    EXPECT_EQ(n.vz, 0);
    EXPECT_EQ(s.host.repaints, repaints) << "no step";
    EXPECT_EQ(s.model.center_x, 111);
  }
}

// A scene where one step changes no velocity: no springs, no repulsion, no damping, no limit.
Scene& Frictionless(Scene& s) {
  // Only damping and the speed limit are lifted here. Springs and repulsion are absent because the
  // callers add no strings and just one live ball; a second live ball could disturb the exact
  // kicks.
  s.model.decay = 1;
  s.model.max_speed = 100000;
  return s;
}

// A kick is the turned offset, cut to a whole number towards zero, less the old offset: 100
// becomes 70.71, then 70, so the kick is 70 - 100 = -30, and the other axis gets 70 - 0 = 70.
// Turning the other way gives -70 rather than -71, so it is the offset that is cut, not the
// coordinate.
TEST(Rotate, KicksEachLiveBallTowardsItsTurnedPlace) {
  struct Case {
    const char* name;
    void (Structure::*rotate)(double);
    double angle;
    bool three_d;
    double Ball::*u;   // the coordinate offset from its centre by 100
    double Ball::*vu;  // its velocity
    double Ball::*vv;  // the other turning velocity
    double kick_u, kick_v;
  } cases[] = {
      {"Z+, ball right of the centre", &Structure::RotateZ, kQuarterTurn, false, &Ball::x,
       &Ball::vx, &Ball::vy, -30, 70},
      {"Z+, ball below the centre", &Structure::RotateZ, kQuarterTurn, false, &Ball::y, &Ball::vy,
       &Ball::vx, -30, -70},
      {"Z-, ball right of the centre", &Structure::RotateZ, -kQuarterTurn, false, &Ball::x,
       &Ball::vx, &Ball::vy, -30, -70},
      {"Z+ in 3D", &Structure::RotateZ, kQuarterTurn, true, &Ball::x, &Ball::vx, &Ball::vy, -30,
       70},
      {"X+, ball below the centre", &Structure::RotateX, kQuarterTurn, true, &Ball::y, &Ball::vy,
       &Ball::vz, -30, 70},
      {"Y+, ball right of the centre", &Structure::RotateY, kQuarterTurn, true, &Ball::x, &Ball::vx,
       &Ball::vz, -30, 70},
  };
  for (const Case& c : cases) {
    Scene s(1000, 1000);
    Frictionless(s);
    s.model.is3D = c.three_d;
    // The rotation has to use the centre as set. Worked out anew from the one live ball, it would
    // fall on that ball and the kick would be zero.
    s.model.center_x = 400;
    s.model.center_y = 300;
    s.model.center_z = 500;
    Ball& n = s.PlaceBall(400, 300, 500);
    // Starting from the centre and shifting one coordinate leaves the other offsets zero, so each
    // case has a single offset to turn.
    n.*c.u += 100;
    // Off the centre on purpose: alive, it would get a kick in vx or vy in each case, for example
    // -50 and 20 for a positive turn about z.
    Ball& dead = s.PlaceBall(450, 350, 500);
    dead.alive = false;
    const double was_x = n.x;

    (s.model.*c.rotate)(c.angle);

    EXPECT_EQ(n.*c.vu, c.kick_u) << c.name;
    EXPECT_EQ(n.*c.vv, c.kick_v) << c.name;
    EXPECT_EQ(dead.vx, 0) << c.name;
    EXPECT_EQ(dead.vy, 0) << c.name;
    // The step ran: the ball moved by its kick.
    EXPECT_EQ(n.x, was_x + n.vx) << c.name;
  }
}

TEST(Rotate, ZKicksTheVelocityOnTopOfWhatItHad) {
  Scene s(1000, 1000);
  Frictionless(s);
  s.model.center_x = 400;
  s.model.center_y = 300;
  Ball& n = s.PlaceBall(500, 300);
  n.vx = 2;
  n.vy = 3;
  // The kicks are the -30 and 70 of the first case above, added to what was there: 2 - 30 = -28
  // and 3 + 70 = 73.
  s.model.RotateZ(kQuarterTurn);
  EXPECT_EQ(n.vx, -28);
  EXPECT_EQ(n.vy, 73);
}

}  // namespace
}  // namespace tamble
