#include "clock/ModelClock.h"

#include <utility>

namespace tamble {

ModelClock::ModelClock(std::chrono::milliseconds period, ModelLock& lock,
                       std::function<void()> tick)
    : lock_(lock), clock_(period, std::move(tick)) {
  // An instrument's clock: its ticks should not wait behind whatever else the machine is busy with.
  clock_.PreferRealTime();
}

void ModelClock::Stop() {
  // The tick may be waiting for the lock: holding it while waiting for the tick would wait forever.
  ModelUnlocked free(lock_);
  clock_.Stop();
}

}  // namespace tamble
