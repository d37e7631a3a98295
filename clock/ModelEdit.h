// The one door to the model and its MIDI port, which the simulation clock's thread steps and sends
// through: a ModelEdit holds the model's lock from its construction to its destruction and hands
// out the model and the port while it lives. Nothing else hands them out, so whoever edits them
// holds the lock:
//
//   auto edit = access.Edit();
//   edit.model().Shake(0);
//
// Where locks are checked (debug and sanitizer builds), reaching them while the lock is given up
// (a ModelUnlocked inside the edit) stops the program.
#pragma once

#include "clock/ModelLock.h"

namespace tamble {

class MidiPort;
class Structure;

class ModelEdit {
 public:
  // Takes `lock`, which guards `model` and `port` (all borrowed; they outlive the edit).
  ModelEdit(ModelLock& lock, Structure& model, MidiPort& port)
      : lock_(lock), model_(model), port_(port) {
    lock_.lock();
  }
  ~ModelEdit() { lock_.unlock(); }
  ModelEdit(const ModelEdit&) = delete;
  ModelEdit& operator=(const ModelEdit&) = delete;

  Structure& model() const {
    TAMBLE_ASSERT_HELD(lock_);
    return model_;
  }
  MidiPort& port() const {
    TAMBLE_ASSERT_HELD(lock_);
    return port_;
  }

 private:
  ModelLock& lock_;
  Structure& model_;
  MidiPort& port_;
};

}  // namespace tamble
