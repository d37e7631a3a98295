// The main window's Timer1: the simulation clock, which ticks on a thread of its own, behind the
// name and the calls the program has always known its timer by. Stopping it (around opening a file,
// or when the window closes) waits for a tick in progress; starting it begins a new schedule.
#pragma once

#include <QObject>
#include <functional>

#include "model/ModelLock.h"
#include "model/SimulationClock.h"

namespace tamble {

class SimulationTimer : public QObject {
  Q_OBJECT

 public:
  // `tick` runs on the clock's thread and takes `lock` itself. `lock` is borrowed; the owner stops
  // the timer before the lock and whatever the tick reaches go.
  SimulationTimer(int interval_ms, ModelLock& lock, std::function<void()> tick,
                  QObject* parent = nullptr);

  // The first tick is due one interval from now. Nothing when running.
  void start() { clock_.Start(); }
  // No tick runs after it returns. The lock, when this thread holds it, is given up while the
  // tick in progress ends, and taken again.
  void stop();
  bool isActive() const { return clock_.Running(); }
  // Milliseconds between ticks.
  int interval() const { return interval_ms_; }

  const SimulationClock& Clock() const { return clock_; }

 private:
  const int interval_ms_;
  ModelLock& lock_;
  SimulationClock clock_;
};

}  // namespace tamble
