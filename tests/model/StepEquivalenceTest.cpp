// The step that runs in the program against the straightforward reference step: from the same state
// both must reach the same positions and velocities and draw the same number of random values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bench/reference/ReferenceStep.h"
#include "model/NodeBond.h"
#include "model/Random.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::FakeHost;

// Builds the same 300-ball model in `m`: a ring, random strings, two pairs of balls on one spot
// (one joined, one not), a dead ball and a held one.
void Build(NodeBond& m, bool three_d) {
  RandomSource random(99);
  m.is3D = three_d;
  m.gravity = 0.05;
  m.repel = 1.3;
  m.decay = 0.9;
  constexpr int kBalls = 300;
  for (int i = 0; i < kBalls; ++i) {
    m.AddNode(10 + random.Below(1200), 10 + random.Below(700), random.Below(1000));
  }
  for (int i = 0; i < kBalls; ++i) m.JoinNodes(i, (i + 1) % kBalls);
  for (int i = 0; i < kBalls; ++i) m.JoinNodes(random.Below(kBalls), random.Below(kBalls));
  for (int k : {10, 11, 20, 21}) {
    m.nodes[k]->x = 400;
    m.nodes[k]->y = 300;
    m.nodes[k]->z = 500;
  }
  m.nodes[21]->x = m.nodes[20]->x = 900;  // a second coincident pair
  m.JoinNodes(10, 11);
  m.nodes[50]->alive = false;
  m.nodes[50]->shape->visible = false;
  for (auto& b : m.bonds) {
    if (b->node1 == 50 || b->node2 == 50) b->alive = false;
  }
  m.nodes[60]->held = true;
  m.HoverAt(static_cast<int>(m.nodes[70]->x) + 20, static_cast<int>(m.nodes[70]->y));
}

void CopyState(const NodeBond& from, NodeBond& to) {
  for (size_t i = 0; i < from.nodes.size(); ++i) {
    const Node& a = *from.nodes[i];
    Node& b = *to.nodes[i];
    b.x = a.x, b.y = a.y, b.z = a.z, b.vx = a.vx, b.vy = a.vy, b.vz = a.vz;
    b.alive = a.alive, b.held = a.held, b.marked = a.marked;
    b.shape->width = a.shape->width;
    b.shape->height = a.shape->height;
  }
  for (size_t i = 0; i < from.bonds.size(); ++i) *to.bonds[i] = *from.bonds[i];
  to.center_x = from.center_x, to.center_y = from.center_y, to.center_z = from.center_z;
  to.last_note = from.last_note;
  to.mean_stretch = from.mean_stretch;
}

bool Close(double got, double want) {
  if (std::isnan(want)) return std::isnan(got);
  const double diff = std::fabs(got - want);
  return diff <= 1e-9 || diff <= 1e-12 * std::fabs(want);
}

void ExpectSameSteps(bool three_d, int steps) {
  FakeHost host_a(1280, 760), host_b(1280, 760);
  NodeBond reference(&host_a), fast(&host_b);
  Build(reference, three_d);
  Build(fast, three_d);
  for (int step = 0; step < steps; ++step) {
    CopyState(reference, fast);
    const RandomSource before = SharedRandom();
    ReferenceStep(reference, true);
    const RandomSource after_reference = SharedRandom();
    SharedRandom() = before;
    fast.Step(true);
    ASSERT_TRUE(SharedRandom() == after_reference) << "random draws differ at step " << step;
    ASSERT_EQ(fast.center_x, reference.center_x) << step;
    ASSERT_EQ(fast.center_y, reference.center_y) << step;
    ASSERT_EQ(fast.center_z, reference.center_z) << step;
    for (size_t i = 0; i < reference.nodes.size(); ++i) {
      const Node& a = *reference.nodes[i];
      const Node& b = *fast.nodes[i];
      const double want[] = {a.x, a.y, a.z, a.vx, a.vy, a.vz};
      const double got[] = {b.x, b.y, b.z, b.vx, b.vy, b.vz};
      for (int c = 0; c < 6; ++c) {
        ASSERT_TRUE(Close(got[c], want[c]))
            << "step " << step << " ball " << i << " field " << c << ": " << got[c] << " vs "
            << want[c];
      }
      ASSERT_EQ(b.shape->left, a.shape->left) << step << " " << i;
      ASSERT_EQ(b.shape->width, a.shape->width) << step << " " << i;
    }
  }
}

TEST(StepEquivalence, AgreesWithTheReferenceStepIn3D) { ExpectSameSteps(true, 2000); }

TEST(StepEquivalence, AgreesWithTheReferenceStepIn2D) { ExpectSameSteps(false, 300); }

}  // namespace
}  // namespace tamble
