#include "app/SimulationTimer.h"

#include <chrono>
#include <utility>

namespace tamble {

SimulationTimer::SimulationTimer(int interval_ms, ModelLock& lock, std::function<void()> tick,
                                 QObject* parent)
    : QObject(parent),
      interval_ms_(interval_ms),
      lock_(lock),
      clock_(std::chrono::milliseconds(interval_ms), std::move(tick)) {
  // An instrument's clock: its ticks should not wait behind whatever else the machine is busy with.
  clock_.PreferRealTime();
}

void SimulationTimer::stop() {
  // The tick may be waiting for the lock: holding it while waiting for the tick would wait forever.
  ModelUnlocked free(lock_);
  clock_.Stop();
}

}  // namespace tamble
