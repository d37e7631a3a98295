// The step that runs in the program against the straightforward reference step: from the same state
// both must reach the same positions and velocities and draw the same number of random values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bench/reference/ReferenceStep.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::FakeHost;

// Builds the same 300-ball model in `m`: a ring, random strings, two pairs of balls on one spot
// (one joined, one not), a dead ball and a held one.
void Build(Structure& m, bool three_d) {
  // A local source with a fixed seed gives both models the same layout and leaves the shared
  // source, which the steps draw from, out of these choices.
  RandomSource random(99);
  m.is3D = three_d;
  m.gravity = 0.05;
  m.repel = 1.3;
  m.decay = 0.9;
  constexpr int kBalls = 300;
  for (int i = 0; i < kBalls; ++i) {
    m.AddBall(10 + random.Below(1200), 10 + random.Below(700), random.Below(1000));
  }
  for (int i = 0; i < kBalls; ++i) m.JoinBalls(i, (i + 1) % kBalls);
  // Random pairs may repeat an existing pair, which adds no record, or join a ball to itself,
  // which is allowed. The number of strings can therefore be lower than the number of calls, but
  // it is equal in both models.
  for (int i = 0; i < kBalls; ++i) m.JoinBalls(random.Below(kBalls), random.Below(kBalls));
  for (int k : {10, 11, 20, 21}) {
    m.balls[k]->x = 400;
    m.balls[k]->y = 300;
    m.balls[k]->z = 500;
  }
  // The loop above put four balls on one spot. This moves 20 and 21 to x 900, which leaves 10 and
  // 11 together at 400.
  m.balls[21]->x = m.balls[20]->x = 900;  // a second coincident pair
  m.JoinBalls(10, 11);
  // The ball dies after the joins, because JoinBalls ignores dead balls. Setting the flag directly
  // does not touch its strings, so the loop below ends them by hand.
  m.balls[50]->alive = false;
  m.balls[50]->shape->visible = false;
  for (auto& b : m.strings) {
    if (b->ball1 == 50 || b->ball2 == 50) b->alive = false;
  }
  m.balls[60]->held = true;
  // Puts the mouse 20 pixels from ball 70, so at least one ball lies within the 50 pixels of the
  // hover brake.
  m.HoverAt(static_cast<int>(m.balls[70]->x) + 20, static_cast<int>(m.balls[70]->y));
}

// Both models must come from the same Build, since balls and strings are paired by index and
// nothing is added to `to`.
void CopyState(const Structure& from, Structure& to) {
  for (size_t i = 0; i < from.balls.size(); ++i) {
    const Ball& a = *from.balls[i];
    Ball& b = *to.balls[i];
    b.x = a.x, b.y = a.y, b.z = a.z, b.vx = a.vx, b.vy = a.vy, b.vz = a.vz;
    b.alive = a.alive, b.held = a.held, b.marked = a.marked;
    // The walls depend on the shape's size, so it is part of the state a step starts from. The
    // shape's position is not copied.
    b.shape->width = a.shape->width;
    b.shape->height = a.shape->height;
  }
  for (size_t i = 0; i < from.strings.size(); ++i) *to.strings[i] = *from.strings[i];
  to.center_x = from.center_x, to.center_y = from.center_y, to.center_z = from.center_z;
  // last_note decides whether a new note draws an interval, so a stale value would make the two
  // random sequences differ.
  to.last_note = from.last_note;
  to.mean_stretch = from.mean_stretch;
}

// Passes on an absolute error of 1e-9 or a relative one of 1e-12, so a value of 1e6 may differ by
// 1e-6. NaN matches only NaN; if just `got` is NaN, both comparisons are false.
bool Close(double got, double want) {
  if (std::isnan(want)) return std::isnan(got);
  const double diff = std::fabs(got - want);
  return diff <= 1e-9 || diff <= 1e-12 * std::fabs(want);
}

void ExpectSameSteps(bool three_d, int steps) {
  FakeHost host_a(1280, 760), host_b(1280, 760);
  Structure reference(&host_a), fast(&host_b);
  Build(reference, three_d);
  Build(fast, three_d);
  for (int step = 0; step < steps; ++step) {
    // Starting each step from the reference's state keeps rounding differences from building up
    // over the steps, so a failure points at the step that caused it.
    CopyState(reference, fast);
    const RandomSource before = SharedRandom();
    ReferenceStep(reference, true);
    const RandomSource after_reference = SharedRandom();
    // Rewinds the shared source so that the second step sees the same random values as the first.
    // Comparing the end states then shows whether both drew equally often.
    SharedRandom() = before;
    fast.Step(true);
    fast.Draw();
    ASSERT_TRUE(SharedRandom() == after_reference) << "random draws differ at step " << step;
    ASSERT_EQ(fast.center_x, reference.center_x) << step;
    ASSERT_EQ(fast.center_y, reference.center_y) << step;
    ASSERT_EQ(fast.center_z, reference.center_z) << step;
    for (size_t i = 0; i < reference.balls.size(); ++i) {
      const Ball& a = *reference.balls[i];
      const Ball& b = *fast.balls[i];
      const double want[] = {a.x, a.y, a.z, a.vx, a.vy, a.vz};
      const double got[] = {b.x, b.y, b.z, b.vx, b.vy, b.vz};
      for (int c = 0; c < 6; ++c) {
        ASSERT_TRUE(Close(got[c], want[c])) << "step " << step << " ball " << i << " field " << c
                                            << ": " << got[c] << " vs " << want[c];
      }
      // Pixel positions are compared exactly, with no tolerance: they are whole numbers truncated
      // from the coordinates checked above.
      ASSERT_EQ(b.shape->left, a.shape->left) << step << " " << i;
      ASSERT_EQ(b.shape->width, a.shape->width) << step << " " << i;
    }
  }
}

TEST(StepEquivalence, AgreesWithTheReferenceStepIn3D) { ExpectSameSteps(true, 2000); }

TEST(StepEquivalence, AgreesWithTheReferenceStepIn2D) { ExpectSameSteps(false, 300); }

}  // namespace
}  // namespace tamble
