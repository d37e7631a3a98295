// Runaway values (a ball thrown far off, an absurd shape size from a hand-edited setting) never
// reach integer overflow: the arithmetic that keeps balls in the window is done in doubles.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "model/Random.h"
#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;

TEST(ExtremeValues, WallsAndClampsWorkInDoublesForAnyShapeSize) {
  struct Case {
    const char* name;
    std::function<void(Structure&)> act;
  } cases[] = {
      {"step",
       [](Structure& m) {
         m.Step(false);
         m.Draw();
       }},
      {"shake", [](Structure& m) { m.Shake(10); }},
      {"drag",
       [](Structure& m) {
         m.BallMouseDown(0, MouseButton::Left, true, 0, 0);
         m.BallMouseMove(0, true, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    Scene s;  // 640 x 480
    Ball& n = s.PlaceBall(5e9, 5e9);
    n.shape->width = INT_MIN;
    n.shape->height = INT_MIN;
    c.act(s.model);
    // 640 - INT_MIN and 480 - INT_MIN, exactly, where an int would have wrapped round.
    EXPECT_EQ(n.x, 640.0 + 2147483648.0) << c.name;
    EXPECT_EQ(n.y, 480.0 + 2147483648.0) << c.name;
  }
}

TEST(ExtremeValues, UnitVectorKeepsTheDirectionOfAnOverlongVector) {
  const double inf = INFINITY;
  struct Case {
    bool three_d;
    double x, y, z;
    double want_x, want_y, want_z;
  } cases[] = {
      {true, inf, 0, 0, 1, 0, 0},
      {true, -inf, 5, 0, -1, 0, 0},
      {true, inf, -inf, 0, M_SQRT1_2, -M_SQRT1_2, 0},
      {true, 1e200, 1e200, 0, M_SQRT1_2, M_SQRT1_2, 0},
      {true, 3e300, -4e300, 0, 0.6, -0.8, 0},
      {false, 3e300, 4e300, inf, 0.6, 0.8, 0},
      {false, inf, 1, 7, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Scene s;
    s.model.is3D = c.three_d;
    double x = c.x, y = c.y, z = c.z;
    RandomSource before = SharedRandom();
    s.model.UnitVector(x, y, z);
    EXPECT_NEAR(x, c.want_x, 1e-15) << c.x << "," << c.y << "," << c.z;
    EXPECT_NEAR(y, c.want_y, 1e-15) << c.x << "," << c.y << "," << c.z;
    EXPECT_NEAR(z, c.want_z, 1e-15) << c.x << "," << c.y << "," << c.z;
    EXPECT_TRUE(before == SharedRandom()) << "no random axis for a vector with a direction";
  }
}

// Parameters that only a hand-edited settings file can give: forces overflow to infinity, and two
// infinite forces meeting give NaN. The speed limit still leaves every ball a finite speed, so the
// balls stay where numbers are.
TEST(ExtremeValues, BallsStayFiniteWhateverTheForces) {
  struct Case {
    const char* name;
    double Structure::*field;
    double value;
  } cases[] = {
      {"decay 1e308", &Structure::decay, 1e308},
      {"decay -1e308", &Structure::decay, -1e308},
      {"hardness 1e308", &Structure::hardness, 1e308},
      {"hardness -1e308", &Structure::hardness, -1e308},
      {"repel 1e308", &Structure::repel, 1e308},
      {"repel -1e308", &Structure::repel, -1e308},
      {"gravity 1e308", &Structure::gravity, 1e308},
      {"gravity -1e308", &Structure::gravity, -1e308},
      {"decay inf", &Structure::decay, INFINITY},
      {"hardness NaN", &Structure::hardness, NAN},
  };
  for (bool three_d : {false, true}) {
    for (const Case& c : cases) {
      Scene s;
      s.model.is3D = three_d;
      s.model.repel = 1;
      s.model.*c.field = c.value;
      for (int i = 0; i < 12; ++i) s.model.AddBall(10 + 50 * i, 10 + 35 * i, 500);
      for (int i = 0; i < 12; ++i) s.model.JoinBalls(i, (i + 1) % 12);
      for (int step = 0; step < 200; ++step) {
        s.model.Step(true);
        s.model.Draw();
      }
      for (const auto& n : s.model.balls) {
        ASSERT_TRUE(std::isfinite(n->x) && std::isfinite(n->y) && std::isfinite(n->z))
            << c.name << (three_d ? " 3D" : " 2D");
      }
    }
  }
}

}  // namespace
}  // namespace tamble
