// The one door to the model: an edit holds the lock while it lives, and reaching the model or the
// port through it while the lock is given up stops the program where locks are checked.
#include <gtest/gtest.h>

#include <thread>

#include "clock/ModelEdit.h"
#include "model/Structure.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"

namespace tamble {
namespace {

struct Shared {
  ModelLock lock;
  MidiRecorder recorder;
  MidiPort port{recorder};
  Structure model{nullptr};
  ModelEdit Edit() { return ModelEdit(lock, model, port); }
};

bool HeldOnAnotherThread(const ModelLock& lock) {
  bool held = true;
  std::thread([&] { held = lock.HeldHere(); }).join();
  return held;
}

TEST(ModelEdit, HoldsTheLockWhileItLivesAndNestsOnOneThread) {
  Shared shared;
  {
    auto edit = shared.Edit();
    EXPECT_TRUE(shared.lock.HeldHere());
    EXPECT_EQ(&edit.model(), &shared.model);
    EXPECT_EQ(&edit.port(), &shared.port);
    {
      // A handler inside a handler edits too.
      auto inner = shared.Edit();
      inner.model().allow_cut = false;
    }
    EXPECT_TRUE(shared.lock.HeldHere());
    EXPECT_FALSE(HeldOnAnotherThread(shared.lock));
  }
  EXPECT_FALSE(shared.lock.HeldHere());
}

#if TAMBLE_LOCKS_CHECKED
TEST(ModelEditDeathTest, ReachingTheModelWhileTheLockIsGivenUpStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Shared shared;
  const auto reach = [&shared](bool port) {
    auto edit = shared.Edit();
    ModelUnlocked given_up(shared.lock);
    if (port) {
      edit.port().AllNotesOff(0);
    } else {
      edit.model().Shake(0);
    }
  };
  EXPECT_DEATH(reach(false), "without holding the model's lock");
  EXPECT_DEATH(reach(true), "without holding the model's lock");
}
#endif

}  // namespace
}  // namespace tamble
