// An hour of play (72,000 ticks of 50 ms) with a random user: drags that tear and join, clicks on
// strings and cuts, added and deleted balls, shakes, stretches, rotations, 3D on and off, window
// resizes, saves and loads. Every position and velocity stays finite, every live ball that the
// mouse does not hold stays inside a window larger than it, and memory stops growing after the
// first minute. Then ten minutes of the same with the ticks on the clock's own thread.
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clock/ModelLock.h"
#include "clock/SimulationClock.h"
#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/helpers/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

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
  RandomUser(Structure& model, testing::FakeHost& host, const std::string& file)
      : m_(model), host_(host), file_(file) {}

  // One thing a user does between ticks, now and then.
  void Act() {
    if (dragging_ >= 0) return Drag();
    if (Chance(0.9)) return;
    switch (Pick(0, 13)) {
      case 0:
      case 1:
      case 2: return StartDrag();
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
    for (size_t i = 0; i < m_.balls.size(); ++i) {
      if (m_.balls[i]->alive) live.push_back(static_cast<int>(i));
    }
    return live.empty() ? -1 : live[Pick(0, static_cast<int>(live.size()) - 1)];
  }
  int LiveCount() const {
    int n = 0;
    for (const auto& ball : m_.balls) n += ball->alive ? 1 : 0;
    return n;
  }

  void StartDrag() {
    const int ball = LiveBall();
    if (ball < 0) return;
    ctrl_ = Chance(0.2);
    m_.BallMouseDown(ball, MouseButton::Left, ctrl_, 5, 5);
    dragging_ = ball;
    drag_moves_ = Pick(1, 60);
    drag_dx_ = Pick(-40, 40);
    drag_dy_ = Pick(-40, 40);
  }
  void Drag() {
    if (--drag_moves_ > 0 && m_.balls[dragging_]->alive) {
      m_.BallMouseMove(dragging_, ctrl_, 5 + drag_dx_, 5 + drag_dy_);
      return;
    }
    m_.BallMouseUp(dragging_, MouseButton::Left, ctrl_, 5, 5);
    dragging_ = -1;
  }
  void ClickBackground() {
    for (auto& ball : m_.balls) ball->marked = false;
    const int x = Pick(0, host_.ClientWidth()), y = Pick(0, host_.ClientHeight());
    if (m_.SelectStringAt(x, y) >= 0 && Chance(0.5)) m_.CutSelectedString();
  }
  void RightClickBallAndDelete() {
    const int ball = LiveBall();
    if (ball < 0 || LiveCount() <= 3) return;
    m_.BallMouseDown(ball, MouseButton::Right, false, 3, 3);
    m_.BallMouseUp(ball, MouseButton::Right, false, 3, 3);
    m_.DeleteMarkedBall();
  }
  void AddBall() {
    if (LiveCount() >= 40) return;
    m_.AddBall(Pick(0, host_.ClientWidth()), Pick(0, host_.ClientHeight()), 500).held = true;
  }
  void MoveOverBackground() {
    for (auto& ball : m_.balls) ball->held = false;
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
    SaveModelFile(m_, file_);
    if (Chance(0.5)) LoadModelFile(m_, file_);
  }

  Structure& m_;
  testing::FakeHost& host_;
  std::string file_;
  std::mt19937 random_{2026};
  int dragging_ = -1;
  int drag_moves_ = 0;
  int drag_dx_ = 0, drag_dy_ = 0;
  bool ctrl_ = false;
};

// What is wrong after a tick, or nothing: a position or velocity that is no finite number, or a
// live ball the mouse does not hold outside a window larger than it. `wall_width` holds the balls'
// sizes before the step, which the walls used.
std::string Escaped(const Structure& m, const testing::FakeHost& host,
                    const std::vector<int>& wall_width, int tick) {
  const int cw = host.ClientWidth(), ch = host.ClientHeight();
  for (size_t i = 0; i < m.balls.size(); ++i) {
    const Ball& n = *m.balls[i];
    if (!n.alive) continue;
    const std::string where = "tick " + std::to_string(tick) + " ball " + std::to_string(i);
    for (double v : {n.x, n.y, n.z, n.vx, n.vy, n.vz}) {
      if (!std::isfinite(v)) return where + ": not finite";
    }
    if (n.held) continue;
    const int w = wall_width[i];
    if (cw > w && (n.x < 0 || n.x + w > cw)) return where + ": outside left or right";
    if (ch > w && (n.y < 0 || n.y + w > ch)) return where + ": outside top or bottom";
  }
  return {};
}

// A model on a 640 x 480 window playing through a recorder, pitch bend on, with the start ring.
struct Play {
  Play() : port(recorder) {
    Structure& m = scene.model;
    m.repel = 1;
    m.pitch_bend = 1;
    port.Open();
    m.midi_port = &port;
    for (int i = 0; i < 12; ++i) m.AddBall(10 + (i * 47) % 600, 10 + (i * 89) % 440, 500);
    for (int i = 0; i < 12; ++i) m.JoinBalls(i, (i + 1) % 12);
  }
  // One tick: the step, checked. Returns what went wrong, or nothing.
  std::string Tick(int tick) {
    Structure& m = scene.model;
    wall_width.clear();
    for (const auto& ball : m.balls) wall_width.push_back(ball->shape->width);
    m.Step(true);
    m.Draw();
    // A real device and a real window keep nothing of it either.
    recorder.events.clear();
    scene.host.log.clear();
    scene.host.popups.clear();
    return Escaped(m, scene.host, wall_width, tick);
  }
  void ReportMemory(size_t heap_after_a_minute, size_t heap_at_the_end) {
    ::testing::Test::RecordProperty("heap_after_a_minute", static_cast<int>(heap_after_a_minute));
    ::testing::Test::RecordProperty("heap_at_the_end", static_cast<int>(heap_at_the_end));
    std::printf("heap in use: %zu bytes after a minute, %zu at the end; %zu balls, %zu strings\n",
                heap_after_a_minute, heap_at_the_end, scene.model.balls.size(),
                scene.model.strings.size());
  }

  testing::TempFolder folder;
  testing::Scene scene{640, 480};
  MidiRecorder recorder;
  MidiPort port;
  std::vector<int> wall_width;
};

TEST(LongRun, AnHourOfPlayStaysFiniteInsideTheWindowAndFlatInMemory) {
  Play play;
  RandomUser user(play.scene.model, play.scene.host, play.folder.File("LongRun.DAT"));
  size_t heap_after_a_minute = 0;
  for (int tick = 1; tick <= kTicksPerHour; ++tick) {
    user.Act();
    const std::string wrong = play.Tick(tick);
    ASSERT_EQ(wrong, "");
    if (tick == kTicksPerMinute) heap_after_a_minute = HeapInUse();
  }
  const size_t heap_at_the_end = HeapInUse();
  play.ReportMemory(heap_after_a_minute, heap_at_the_end);
  EXPECT_LE(heap_at_the_end, heap_after_a_minute + 64 * 1024);
}

// The same play with the ticks coming from the clock's own thread, back to back, and the user
// acting from this thread in between, each action under the lock.
TEST(LongRun, TenMinutesOfPlayWithTheClockOnItsOwnThreadStayFiniteInsideTheWindowAndFlat) {
  constexpr int kTicks = 10 * kTicksPerMinute;
  Play play;
  ModelLock lock;
  int ticks = 0;      // under the lock
  std::string wrong;  // under the lock
  size_t heap_after_a_minute = 0;
  SimulationClock clock(std::chrono::microseconds(20), [&] {
    ModelLockGuard tick(lock);
    if (ticks >= kTicks || !wrong.empty()) return;
    wrong = play.Tick(++ticks);
    if (ticks == kTicksPerMinute) heap_after_a_minute = HeapInUse();
  });
  RandomUser user(play.scene.model, play.scene.host, play.folder.File("LongRun.DAT"));
  clock.Start();
  for (bool more = true; more;) {
    {
      ModelLockGuard edit(lock);
      more = ticks < kTicks && wrong.empty();
      if (more) user.Act();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  clock.Stop();
  ASSERT_EQ(wrong, "");
  const size_t heap_at_the_end = HeapInUse();
  play.ReportMemory(heap_after_a_minute, heap_at_the_end);
  EXPECT_LE(heap_at_the_end, heap_after_a_minute + 64 * 1024);
}

}  // namespace
}  // namespace tamble
