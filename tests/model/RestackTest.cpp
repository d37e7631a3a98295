// The stacking order a step leaves: the balls by depth, the deepest on top, NaN depths lowest and
// equal depths in list order, whether the depths barely moved since the last tick (the order is
// finished from the last one), were shuffled (sorted anew), or the number of balls changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/Random.h"
#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

// The list indices of the live balls in the order the step must stack them, bottom first.
std::vector<uint32_t> ExpectedOrder(const std::vector<double>& depths) {
  std::vector<uint32_t> order(depths.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  auto depth = [&](uint32_t i) { return std::isnan(depths[i]) ? -INFINITY : depths[i]; };
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return depth(a) < depth(b); });
  return order;
}

std::vector<uint32_t> StackedOrder(const Structure& m) {
  std::vector<Structure::StackEntry> entries;
  m.StackingOrder(entries);
  std::vector<uint32_t> order;
  for (const auto& entry : entries) order.push_back(entry.second);
  return order;
}

TEST(Restack, StacksByDepthWhateverTheDepthsDidSinceTheLastTick) {
  testing::Scene scene(4000, 4000);
  Structure& m = scene.model;
  m.is3D = true;
  RandomSource random(17);
  std::vector<double> depths;
  auto add_balls = [&](int count) {
    for (int k = 0; k < count; ++k) m.AddBall(10 + random.Below(3000), 10 + random.Below(3000), 0);
    depths.resize(m.balls.size());
  };
  add_balls(500);
  enum class Change { kShuffle, kNudge, kTies, kNotANumber, kMoreBalls };
  const struct {
    const char* name;
    Change change;
  } cases[] = {{"shuffled", Change::kShuffle},        {"nudged", Change::kNudge},
               {"nudged again", Change::kNudge},      {"many equal depths", Change::kTies},
               {"nudged after ties", Change::kNudge}, {"depths no number", Change::kNotANumber},
               {"more balls", Change::kMoreBalls},    {"shuffled again", Change::kShuffle}};
  for (const auto& c : cases) {
    if (c.change == Change::kMoreBalls) add_balls(37);
    for (size_t i = 0; i < depths.size(); ++i) {
      switch (c.change) {
        case Change::kShuffle:
        case Change::kMoreBalls: depths[i] = random.Below(800) + random.Below(1000) / 1000.0; break;
        case Change::kNudge:
          depths[i] = std::isnan(depths[i]) ? 400.0 : depths[i] + random.Below(3) * 0.001;
          break;
        case Change::kTies: depths[i] = 100.0 * random.Below(4); break;
        case Change::kNotANumber:
          if (random.Below(10) == 0) depths[i] = std::numeric_limits<double>::quiet_NaN();
          break;
      }
    }
    for (size_t i = 0; i < depths.size(); ++i) {
      Ball& ball = *m.balls[i];
      ball.z = depths[i];
      ball.vx = ball.vy = ball.vz = 0;
    }
    m.Step(false);
    EXPECT_EQ(StackedOrder(m), ExpectedOrder(depths)) << c.name;
  }
}

}  // namespace
}  // namespace tamble
