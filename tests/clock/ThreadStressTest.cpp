// Two threads on one model, as the program runs it: the simulation clock's thread steps the model
// as fast as it can while this thread does what the windows do, each edit under the lock and each
// slow part (reading and writing files, closing and opening devices) outside it: drags that tear
// and join, additions, deletions, cuts, shakes, stretches, rotations, parameter changes, resizes,
// the copy a paint takes, saves, loads (with and without stopping the clock), device changes. The
// ThreadSanitizer build runs it to find any access the lock does not cover; every build checks that
// no note is left hanging and that the model holds together.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clock/ModelLock.h"
#include "clock/SimulationClock.h"
#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "model/file/TextFile.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/helpers/TempFolder.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/NoteLedger.h"

namespace tamble {
namespace {

using testing::NoteLedger;

// What a paint copies of the scene under the lock: the strings and the stacking order.
class CopiedScene : public StringCanvas {
 public:
  void Take(const Structure& m) {
    lines = 0;
    m.DrawStrings(*this);
    m.StackingOrder(order);
  }
  void SetPenColor(Colour) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override { ++lines; }

  size_t lines = 0;
  std::vector<Structure::StackEntry> order;
};

class WindowUser {
 public:
  WindowUser(ModelLock& lock, Structure& m, testing::FakeHost& host, MidiPort& port,
             SimulationClock& clock, const std::string& ring, const std::string& saved)
      : lock_(lock), m_(m), host_(host), port_(port), clock_(clock), ring_(ring), saved_(saved) {}

  // One thing the windows do; returns its name.
  const char* Act() {
    switch (Pick(0, 13)) {
      case 0:
      case 1: return Drag();
      case 2: return Add();
      case 3: return Delete();
      case 4: return Cut();
      case 5: return Push();
      case 6: return Parameters();
      case 7: return Resize();
      case 8: return Paint();
      case 9: return Save();
      case 10: return Load(Pick(0, 1) == 0);
      case 11: return ChangeDevice();
      case 12: return Hover();
      default: return Paint();
    }
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // A live ball, or -1; under the lock.
  int LiveBall() {
    std::vector<int> live;
    for (size_t i = 0; i < m_.balls.size(); ++i) {
      if (m_.balls[i]->alive) live.push_back(static_cast<int>(i));
    }
    return live.empty() ? -1
                        : live[static_cast<size_t>(Pick(0, static_cast<int>(live.size()) - 1))];
  }

  const char* Drag() {
    int ball = -1;
    const bool ctrl = Pick(0, 4) == 0;
    {
      ModelLockGuard hold(lock_);
      ball = LiveBall();
      if (ball < 0) return "drag";
      m_.BallMouseDown(ball, MouseButton::Left, ctrl, 3, 3);
    }
    for (int move = Pick(1, 12); move > 0; --move) {
      std::this_thread::yield();  // the clock steps between the moves
      ModelLockGuard hold(lock_);
      m_.BallMouseMove(ball, ctrl, 3 + Pick(-150, 150), 3 + Pick(-150, 150));
    }
    ModelLockGuard hold(lock_);
    m_.BallMouseUp(ball, MouseButton::Left, ctrl, 3, 3);
    return "drag";
  }
  const char* Add() {
    ModelLockGuard hold(lock_);
    if (m_.balls.size() < 60) {
      m_.AddBall(Pick(0, host_.ClientWidth()), Pick(0, host_.ClientHeight()), 500).held =
          Pick(0, 1) == 0;
    }
    return "add";
  }
  const char* Delete() {
    ModelLockGuard hold(lock_);
    const int ball = LiveBall();
    if (ball < 0) return "delete";
    // The right click that marks the ball and asks for the popup, whose command deletes it.
    m_.BallMouseDown(ball, MouseButton::Right, false, 3, 3);
    m_.BallMouseUp(ball, MouseButton::Right, false, 3, 3);
    m_.DeleteMarkedBall();
    return "delete";
  }
  const char* Cut() {
    ModelLockGuard hold(lock_);
    for (auto& ball : m_.balls) ball->marked = false;
    const int half = m_.ball_d / 2;
    for (const auto& b : m_.strings) {
      if (!b->alive || Pick(0, 3) != 0) continue;
      const Ball& from = *m_.balls[b->ball1];
      const Ball& to = *m_.balls[b->ball2];
      const int x = static_cast<int>((from.x + to.x) / 2) + half;
      const int y = static_cast<int>((from.y + to.y) / 2) + half;
      if (m_.SelectStringAt(x, y) >= 0) m_.CutSelectedString();
      break;
    }
    return "cut";
  }
  const char* Push() {
    ModelLockGuard hold(lock_);
    switch (Pick(0, 5)) {
      case 0: m_.Shake(std::array<int, 4>{0, 10, 50, 400}[static_cast<size_t>(Pick(0, 3))]); break;
      case 1: m_.Stretch(Pick(0, 1) ? 5.0 : 0.2); break;
      case 2: m_.RotateX(0.7853981633974483); break;
      case 3: m_.RotateY(-0.7853981633974483); break;
      case 4: m_.RotateZ(0.7853981633974483); break;
      default: m_.is3D = !m_.is3D; break;
    }
    return "push";
  }
  const char* Parameters() {
    ModelLockGuard hold(lock_);
    m_.best_len = Pick(10, 200);
    m_.ball_d = Pick(8, 40);
    m_.repel = Pick(0, 200) / 100.0;
    m_.pitch_bend = Pick(0, 1);
    m_.allow_cut = Pick(0, 3) != 0;
    return "parameters";
  }
  const char* Resize() {
    ModelLockGuard hold(lock_);
    host_.Resize(Pick(200, 1200), Pick(150, 900));
    return "resize";
  }
  const char* Paint() {
    {
      ModelLockGuard hold(lock_);
      scene_.Take(m_);
    }
    // The painting itself, from the copy, holds nothing.
    painted_ += scene_.lines + scene_.order.size();
    return "paint";
  }
  const char* Hover() {
    ModelLockGuard hold(lock_);
    for (auto& ball : m_.balls) ball->held = false;
    if (Pick(0, 1)) {
      m_.HoverAt(Pick(0, host_.ClientWidth()), Pick(0, host_.ClientHeight()));
    } else {
      m_.HoverOff();
    }
    return "hover";
  }
  const char* Save() {
    std::string text;
    {
      ModelLockGuard hold(lock_);
      text = ModelFileText(m_);
    }
    WriteFileAtomically(saved_, text);
    return "save";
  }
  // Opening a file: read and parsed without the lock, swapped in under it, with the clock stopped
  // around the swap as the Open command does, or running on.
  const char* Load(bool stop_clock) {
    const std::optional<ModelFileContents> contents = ReadModelFile(Pick(0, 1) ? ring_ : saved_);
    if (stop_clock) clock_.Stop();
    {
      ModelLockGuard hold(lock_);
      for (auto& string : m_.strings) m_.SilenceString(*string);
      if (contents) ApplyModelFile(m_, *contents);
    }
    if (stop_clock) clock_.Start();
    return stop_clock ? "load, clock stopped" : "load, clock running";
  }
  // The sound window's device change: the old device is let go and the new one opened without
  // the lock.
  const char* ChangeDevice() {
    std::unique_ptr<MidiOutput> old_device;
    int device = 0;
    {
      ModelLockGuard hold(lock_);
      device = port_.device_id == 0 ? 1 : 0;
      old_device = port_.Detach();
    }
    old_device.reset();
    std::unique_ptr<MidiOutput> new_device = port_.OpenDevice(device);
    ModelLockGuard hold(lock_);
    port_.Attach(device, std::move(new_device));
    for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
      port_.ProgramChange(channel, port_.programs[channel]);
      port_.SetVolume(channel, m_.Volume);
    }
    return "device";
  }

  ModelLock& lock_;
  Structure& m_;
  testing::FakeHost& host_;
  MidiPort& port_;
  SimulationClock& clock_;
  std::string ring_;
  std::string saved_;
  std::mt19937 random_{314};
  CopiedScene scene_;
  size_t painted_ = 0;
};

// Every live string joins two balls that exist.
bool HoldsTogether(const Structure& m) {
  for (const auto& b : m.strings) {
    if (!b->alive) continue;
    const size_t count = m.balls.size();
    if (b->ball1 < 0 || b->ball2 < 0 || size_t(b->ball1) >= count || size_t(b->ball2) >= count) {
      return false;
    }
  }
  return m.selected_string == nullptr || m.selected_string->alive;
}

TEST(ThreadStress, TheClockStepsAtFullSpeedWhileTheWindowsEditAndNoNoteHangs) {
  testing::TempFolder folder;
  ModelLock lock;
  testing::FakeHost host(800, 600);
  Structure m(&host);
  m.surface = &host;
  m.is3D = true;
  m.pitch_bend = 1;
  MidiRecorder recorder;
  recorder.device_names = {"First recorder", "Second recorder"};
  MidiPort port(recorder);
  port.Open();
  m.midi_port = &port;
  for (int i = 0; i < 24; ++i) m.AddBall(100 + (i * 37) % 600, 80 + (i * 53) % 440, 500);
  for (int i = 0; i < 24; ++i) m.JoinBalls(i, (i + 1) % 24);
  const std::string ring = folder.File("ring.DAT");
  SaveModelFile(m, ring);

  // A period far shorter than a step: the clock steps back to back, leaving the lock only between
  // steps, and restarts its schedule whenever it falls behind.
  uint64_t steps = 0;  // under the lock
  SimulationClock clock(std::chrono::microseconds(20), [&] {
    ModelLockGuard tick(lock);
    m.Step(true);
    m.Draw();
    ++steps;
  });
  clock.Start();

  WindowUser user(lock, m, host, port, clock, ring, folder.File("saved.DAT"));
  // This thread reads the recorder, under the lock, after every action. (The device changes touch
  // the recorder without the lock, while the port is closed and no step reaches it.)
  NoteLedger ledger;
  std::map<std::string, int> done;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int actions = 0;
  while (std::chrono::steady_clock::now() < until || actions < 300) {
    ++done[user.Act()];
    ++actions;
    ModelLockGuard edit(lock);
    ASSERT_TRUE(HoldsTogether(m)) << "after action " << actions;
    std::string wrong = ledger.Read(recorder);
    if (wrong.empty()) wrong = ledger.Unaccounted(m);
    ASSERT_EQ(wrong, "") << "after action " << actions;
  }
  clock.Stop();

  std::string summary;
  for (const auto& [what, count] : done) summary += what + " " + std::to_string(count) + ", ";
  std::printf("%d actions (%s), %llu steps, %d notes started\n", actions, summary.c_str(),
              static_cast<unsigned long long>(steps), ledger.NotesStarted());
  EXPECT_EQ(done.size(), 13u) << summary;
  // Thousands of steps fell between the actions: the clock was not shut out by the edits.
  EXPECT_GT(steps, 1000u) << "the clock was starved";
  EXPECT_GT(ledger.NotesStarted(), 0);
  // Closing: every note ends, and the ledger hears them end.
  port.Close();
  EXPECT_EQ(ledger.Read(recorder), "");
  EXPECT_TRUE(ledger.Sounding().empty()) << ledger.Unaccounted(m);
}

}  // namespace
}  // namespace tamble
