// An hour of play (72,000 ticks of 50 ms) with a random user: drags that tear and join, clicks on
// strings and cuts, added and deleted balls, shakes, stretches, rotations, 3D on and off, window
// resizes, saves and loads. Every position and velocity stays finite, every live ball that the
// mouse does not hold stays inside a window larger than it, and memory stops growing after the
// first minute.
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <cmath>
#include <random>

#include "model/NodeBond.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/TempFolder.h"

namespace tamble {
namespace {

constexpr int kTicksPerMinute = 60 * 20;
constexpr int kTicksPerHour = 60 * kTicksPerMinute;

// Bytes the heap has handed out and not taken back (0 where the C library cannot tell).
size_t HeapInUse() {
#if defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

class RandomUser {
 public:
  RandomUser(NodeBond& model, testing::FakeHost& host, const std::string& file)
      : m_(model), host_(host), file_(file) {}

  // One thing a user does between ticks, now and then.
  void Act() {
    if (dragging_ >= 0) return Drag();
    if (Chance(0.9)) return;
    switch (Pick(0, 13)) {
      case 0: case 1: case 2: return StartDrag();
      case 3: return ClickBackground();
      case 4: return RightClickBallAndDelete();
      case 5: return AddBall();
      case 6: return MoveOverBackground();
      case 7: return m_.Shake(std::array<int, 4>{0, 10, 50, 400}[Pick(0, 3)]);
      case 8: return m_.Stretch(Chance(0.5) ? 5.0 : 0.2);
      case 9: return Rotate();
      case 10: m_.is3D = !m_.is3D; return;
      case 11: return host_.Resize(Pick(200, 1000), Pick(150, 800));
      case 12: return SaveAndMaybeLoad();
      case 13: return m_.HoverOff();
    }
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  int LiveBall() {
    std::vector<int> live;
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      if (m_.nodes[i]->alive) live.push_back(static_cast<int>(i));
    }
    return live.empty() ? -1 : live[Pick(0, static_cast<int>(live.size()) - 1)];
  }
  int LiveCount() const {
    int n = 0;
    for (const auto& node : m_.nodes) n += node->alive ? 1 : 0;
    return n;
  }

  void StartDrag() {
    const int ball = LiveBall();
    if (ball < 0) return;
    ctrl_ = Chance(0.2);
    m_.NodeMouseDown(ball, MouseButton::Left, ctrl_, 5, 5);
    dragging_ = ball;
    drag_moves_ = Pick(1, 60);
    drag_dx_ = Pick(-40, 40);
    drag_dy_ = Pick(-40, 40);
  }
  void Drag() {
    if (--drag_moves_ > 0 && m_.nodes[dragging_]->alive) {
      m_.NodeMouseMove(dragging_, ctrl_, 5 + drag_dx_, 5 + drag_dy_);
      return;
    }
    m_.NodeMouseUp(dragging_, MouseButton::Left, ctrl_, 5, 5);
    dragging_ = -1;
  }
  void ClickBackground() {
    for (auto& node : m_.nodes) node->marked = false;
    const int x = Pick(0, host_.ClientWidth()), y = Pick(0, host_.ClientHeight());
    if (m_.HitBond(x, y) >= 0 && Chance(0.5)) m_.DelBond();
  }
  void RightClickBallAndDelete() {
    const int ball = LiveBall();
    if (ball < 0 || LiveCount() <= 3) return;
    m_.NodeMouseDown(ball, MouseButton::Right, false, 3, 3);
    m_.NodeMouseUp(ball, MouseButton::Right, false, 3, 3);
    m_.DelNode();
  }
  void AddBall() {
    if (LiveCount() >= 40) return;
    m_.AddNode(Pick(0, host_.ClientWidth()), Pick(0, host_.ClientHeight()), 500).held = true;
  }
  void MoveOverBackground() {
    for (auto& node : m_.nodes) node->held = false;
    const int x = Pick(0, host_.ClientWidth());
    m_.HoverAt(x, Pick(0, host_.ClientHeight()));
  }
  void Rotate() {
    const double angle = Chance(0.5) ? 0.7853981633974483 : -0.7853981633974483;
    switch (Pick(0, 2)) {
      case 0: return m_.RotateX(angle);
      case 1: return m_.RotateY(angle);
      default: return m_.RotateZ(angle);
    }
  }
  void SaveAndMaybeLoad() {
    m_.SaveFile(file_);
    if (Chance(0.5)) m_.LoadFile(file_);
  }

  NodeBond& m_;
  testing::FakeHost& host_;
  std::string file_;
  std::mt19937 random_{2026};
  int dragging_ = -1;
  int drag_moves_ = 0;
  int drag_dx_ = 0, drag_dy_ = 0;
  bool ctrl_ = false;
};

TEST(LongRun, AnHourOfPlayStaysFiniteInsideTheWindowAndFlatInMemory) {
  testing::TempFolder folder;
  testing::Scene scene(640, 480);
  NodeBond& m = scene.model;
  m.repel = 1;
  m.pitch_bend = 1;
  MidiRecorder recorder;
  TMidiPort port(recorder);
  port.Open();
  m.midi_port = &port;
  // The start ring.
  for (int i = 0; i < 12; ++i) m.AddNode(10 + (i * 47) % 600, 10 + (i * 89) % 440, 500);
  for (int i = 0; i < 12; ++i) m.JoinNodes(i, (i + 1) % 12);

  RandomUser user(m, scene.host, folder.File("LongRun.DAT"));
  size_t heap_after_a_minute = 0;
  std::vector<int> wall_width;
  for (int tick = 1; tick <= kTicksPerHour; ++tick) {
    user.Act();
    wall_width.clear();
    for (const auto& node : m.nodes) wall_width.push_back(node->shape->width);
    m.Step(true);
    recorder.events.clear();  // a real device keeps nothing either

    const int cw = scene.host.ClientWidth(), ch = scene.host.ClientHeight();
    for (size_t i = 0; i < m.nodes.size(); ++i) {
      const Node& n = *m.nodes[i];
      if (!n.alive) continue;
      for (double v : {n.x, n.y, n.z, n.vx, n.vy, n.vz}) {
        ASSERT_TRUE(std::isfinite(v)) << "tick " << tick << " ball " << i;
      }
      if (n.held) continue;
      const int w = wall_width[i];
      if (cw > w) {
        ASSERT_GE(n.x, 0) << "tick " << tick << " ball " << i;
        ASSERT_LE(n.x + w, cw) << "tick " << tick << " ball " << i;
      }
      if (ch > w) {
        ASSERT_GE(n.y, 0) << "tick " << tick << " ball " << i;
        ASSERT_LE(n.y + w, ch) << "tick " << tick << " ball " << i;
      }
    }
    if (tick == kTicksPerMinute) heap_after_a_minute = HeapInUse();
  }
  const size_t heap_at_the_end = HeapInUse();
  RecordProperty("heap_after_a_minute", static_cast<int>(heap_after_a_minute));
  RecordProperty("heap_at_the_end", static_cast<int>(heap_at_the_end));
  std::printf("heap in use: %zu bytes after a minute, %zu after an hour; %zu balls, %zu strings\n",
              heap_after_a_minute, heap_at_the_end, m.nodes.size(), m.bonds.size());
  EXPECT_LE(heap_at_the_end, heap_after_a_minute + 64 * 1024);
}

}  // namespace
}  // namespace tamble
