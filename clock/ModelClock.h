// The clock that steps the model: the simulation clock, ticking on a thread of its own, whose tick
// takes the model's lock, and a helper thread for the step's quadratic loop. Stopping it (around opening a file, or when the window closes) waits for
// a tick in progress, and gives up the lock meanwhile when the stopping thread holds it; starting
// it begins a new schedule.
#pragma once

#include <chrono>
#include <functional>

#include "clock/ModelLock.h"
#include "clock/SimulationClock.h"
#include "clock/StepHelper.h"

namespace tamble {

class ModelClock {
 public:
  // `tick` runs on the clock's thread and takes `lock` itself. `lock` is borrowed; the owner stops
  // the clock before the lock and whatever the tick reaches go.
  ModelClock(std::chrono::milliseconds period, ModelLock& lock, std::function<void()> tick);

  // The first tick is due one period from now. Nothing when running.
  void Start() { clock_.Start(); }
  // No tick runs after it returns. The lock, when this thread holds it, is given up while the
  // tick in progress ends, and taken again.
  void Stop();
  bool Running() const { return clock_.Running(); }

  // The clock's own figures: ticks, missed deadlines, lateness.
  const SimulationClock& Timing() const { return clock_; }

  // The second thread that a tick's step may lend (Structure::LendHelper): started with the clock,
  // asleep between ticks, ended with it.
  HelperThread& Helper() { return helper_; }

 private:
  ModelLock& lock_;
  StepHelper helper_;
  SimulationClock clock_;
};

}  // namespace tamble
