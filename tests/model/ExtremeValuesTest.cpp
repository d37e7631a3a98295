// Runaway values (a ball thrown far off, an absurd shape size from a hand-edited setting) never
// reach integer overflow: the arithmetic that keeps balls in the window is done in doubles.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "model/NodeBond.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;

TEST(ExtremeValues, WallsAndClampsWorkInDoublesForAnyShapeSize) {
  struct Case {
    const char* name;
    std::function<void(NodeBond&)> act;
  } cases[] = {
      {"step", [](NodeBond& m) { m.Step(false); }},
      {"shake", [](NodeBond& m) { m.Shake(10); }},
      {"drag", [](NodeBond& m) {
         m.NodeMouseDown(0, MouseButton::Left, true, 0, 0);
         m.NodeMouseMove(0, true, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    Scene s;  // 640 x 480
    Node& n = s.Ball(5e9, 5e9);
    n.shape->width = INT_MIN;
    n.shape->height = INT_MIN;
    c.act(s.model);
    // 640 - INT_MIN and 480 - INT_MIN, exactly, where an int would have wrapped round.
    EXPECT_EQ(n.x, 640.0 + 2147483648.0) << c.name;
    EXPECT_EQ(n.y, 480.0 + 2147483648.0) << c.name;
  }
}

}  // namespace
}  // namespace tamble
