// The simulation clock and the lock: ticks on absolute deadlines (a slow tick does not push the
// next one), no burst after a long stall but one counted missed deadline and a new schedule, a
// clean stop and restart, real-time scheduling only when asked for and allowed; the lock taken
// again by its holder, given up and taken back around a wait, and keeping other threads out
// meanwhile, and lending a real-time waiter's priority to its holder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "clock/ModelLock.h"
#include "clock/SimulationClock.h"

namespace tamble {
namespace {

using std::chrono::milliseconds;
using Clock = SimulationClock::Clock;

// When each tick began, for the test to look at once the clock has stopped.
class TickLog {
 public:
  void Note() {
    std::lock_guard<std::mutex> lock(mutex_);
    starts_.push_back(Clock::now());
  }
  std::vector<Clock::time_point> Starts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return starts_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return starts_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<Clock::time_point> starts_;
};

// Waits (up to a generous limit, for a busy machine) until `done` holds.
template <typename Done>
bool Eventually(Done done) {
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (Clock::now() > limit) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST(SimulationClock, ATickThatTakesMostOfThePeriodDoesNotPushTheNextOnes) {
  // Each tick busies itself for 60% of the period. A clock that slept a period after each tick
  // would take 1.6 periods per tick; on absolute deadlines the ticks keep to the grid.
  constexpr milliseconds kPeriod(20);
  constexpr int kTicks = 25;
  TickLog log;
  SimulationClock clock(kPeriod, [&] {
    log.Note();
    const auto busy_until = Clock::now() + kPeriod * 6 / 10;
    while (Clock::now() < busy_until) {
    }
  });
  const auto started = Clock::now();
  clock.Start();
  ASSERT_TRUE(Eventually([&] { return log.Count() >= kTicks; }));
  clock.Stop();
  const std::vector<Clock::time_point> starts = log.Starts();
  // The first tick is due a period after the start; tick n, n periods after it. A starved thread
  // may start a new schedule, which only delays ticks further, so the grid is checked from the
  // start of the last schedule.
  const uint64_t restarts = clock.MissedDeadlines();
  const double span = Ms(starts[kTicks - 1] - starts[0]);
  if (restarts == 0) {
    EXPECT_GE(Ms(starts[0] - started), Ms(kPeriod) * 0.95);
    EXPECT_GE(span, Ms(kPeriod) * (kTicks - 1) * 0.99);
    EXPECT_LT(span, Ms(kPeriod) * (kTicks - 1) * 1.25) << "the ticks drifted off the grid";
  }
  EXPECT_LE(restarts, 3u) << "the machine is too busy to tell";
}

TEST(SimulationClock, AfterALongStallItStartsANewScheduleInsteadOfBursting) {
  constexpr milliseconds kPeriod(20);
  TickLog log;
  std::atomic<int> ticks{0};
  SimulationClock clock(kPeriod, [&] {
    log.Note();
    // The third tick holds the thread for five periods, as a suspended machine would.
    if (++ticks == 3) std::this_thread::sleep_for(kPeriod * 5);
  });
  clock.Start();
  ASSERT_TRUE(Eventually([&] { return log.Count() >= 7; }));
  clock.Stop();
  const std::vector<Clock::time_point> starts = log.Starts();
  EXPECT_GE(clock.MissedDeadlines(), 1u);
  // The tick after the stall comes at once and starts a new grid: the next ones are due one and
  // two periods after it. The four deadlines that passed meanwhile are dropped, not played in a
  // row. (Measured from the tick that started the grid: a busy machine may wake any one tick late,
  // which shortens the gap to the next without moving its deadline.)
  EXPECT_GE(Ms(starts[3] - starts[2]), Ms(kPeriod) * 5);
  EXPECT_GE(Ms(starts[4] - starts[3]), Ms(kPeriod) * 0.9);
  EXPECT_GE(Ms(starts[5] - starts[3]), Ms(kPeriod) * 2 * 0.95);
}

TEST(SimulationClock, StopWaitsForTheTickInProgressAndNoTickFollows) {
  std::atomic<bool> in_tick{false};
  std::atomic<int> ticks{0};
  SimulationClock clock(milliseconds(5), [&] {
    in_tick = true;
    std::this_thread::sleep_for(milliseconds(30));
    ++ticks;
    in_tick = false;
  });
  EXPECT_FALSE(clock.Running());
  clock.Start();
  EXPECT_TRUE(clock.Running());
  ASSERT_TRUE(Eventually([&] { return in_tick.load(); }));
  clock.Stop();
  EXPECT_FALSE(clock.Running());
  EXPECT_FALSE(in_tick);
  const int after_stop = ticks;
  EXPECT_GE(after_stop, 1);
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(ticks, after_stop);
  EXPECT_EQ(clock.Ticks(), static_cast<uint64_t>(after_stop));

  // Started again, it ticks again; a second Start or Stop changes nothing.
  clock.Start();
  clock.Start();
  ASSERT_TRUE(Eventually([&] { return ticks > after_stop; }));
  clock.Stop();
  clock.Stop();
  EXPECT_FALSE(clock.Running());
}

TEST(SimulationClock, StopDoesNotWaitOutTheSleep) {
  std::atomic<int> ticks{0};
  SimulationClock clock(std::chrono::seconds(30), [&] { ++ticks; });
  clock.Start();
  const auto before = Clock::now();
  clock.Stop();
  EXPECT_LT(Ms(Clock::now() - before), 5000.0);
  EXPECT_EQ(ticks, 0);
}

TEST(SimulationClock, GoingOutOfScopeStopsIt) {
  std::atomic<int> ticks{0};
  {
    SimulationClock clock(milliseconds(1), [&] { ++ticks; });
    clock.Start();
    ASSERT_TRUE(Eventually([&] { return ticks > 2; }));
  }
  const int after = ticks;
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(ticks, after);
}

#if defined(__linux__)
// The scheduling policy of the calling thread.
int PolicyOfThisThread() {
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  return policy;
}

// Whether this process may give a thread real-time scheduling at all, asked of a thread of its own.
bool SystemAllowsRealTime() {
  bool allowed = false;
  std::thread probe([&] {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  });
  probe.join();
  return allowed;
}

TEST(SimulationClock, RunsInRealTimeOnlyWhenAskedAndAllowedAndTicksEitherWay) {
  const bool allowed = SystemAllowsRealTime();
  for (const bool prefer : {false, true}) {
    SCOPED_TRACE(prefer ? "real time preferred" : "ordinary");
    std::atomic<int> policy{-1};
    std::atomic<int> ticks{0};
    SimulationClock clock(milliseconds(1), [&] {
      policy = PolicyOfThisThread();
      ++ticks;
    });
    if (prefer) clock.PreferRealTime();
    clock.Start();
    ASSERT_TRUE(Eventually([&] { return ticks > 2; }));
    clock.Stop();
    EXPECT_EQ(policy == SCHED_FIFO, prefer && allowed);
    EXPECT_EQ(clock.RealTime(), policy == SCHED_FIFO);
  }
  // The thread that starts the clock keeps its own scheduling.
  EXPECT_NE(PolicyOfThisThread(), SCHED_FIFO);
}

TEST(SimulationClock, WhileTicksTakeLongerThanThePeriodTheThreadSchedulesOrdinarily) {
  // A model too large for the period would otherwise keep a real-time thread busy for good.
  if (!SystemAllowsRealTime()) GTEST_SKIP() << "this system gives no thread real-time scheduling";
  constexpr milliseconds kPeriod(10);
  constexpr int kTicks = 5;
  std::atomic<int> ticks{0};
  std::atomic<int> policies[kTicks + 1];
  for (auto& policy : policies) policy = -1;
  SimulationClock clock(kPeriod, [&] {
    const int n = ++ticks;
    if (n <= kTicks) policies[n] = PolicyOfThisThread();
    if (n == 2) std::this_thread::sleep_for(kPeriod * 3 / 2);
  });
  clock.PreferRealTime();
  clock.Start();
  ASSERT_TRUE(Eventually([&] { return ticks > kTicks; }));
  clock.Stop();
  EXPECT_EQ(policies[1], SCHED_FIFO);
  EXPECT_EQ(policies[2], SCHED_FIFO);
  EXPECT_EQ(policies[3], SCHED_OTHER);  // after the long tick
  EXPECT_EQ(policies[4], SCHED_FIFO);   // after a short one
  EXPECT_EQ(policies[5], SCHED_FIFO);
  EXPECT_TRUE(clock.RealTime());
}

// The calling thread's current priority as the kernel schedules it (the "priority" field of its
// stat line): 20 for an ordinary thread, negative while it runs at a real-time priority, its own
// or one it inherits.
int KernelPriorityOfThisThread() {
  std::ifstream file("/proc/thread-self/stat");
  std::string line;
  std::getline(file, line);
  // The fields after the thread's name (which may hold spaces) start with the third, "state".
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 18 && fields >> field; ++i) {
  }
  return std::stoi(field);
}

TEST(ModelLock, ARealTimeWaiterLendsItsPriorityToTheHolder) {
  // Without it, ordinary work that preempts the GUI thread while it holds the lock would hold the
  // real-time clock's tick up for a time slice of that work.
  if (!SystemAllowsRealTime()) GTEST_SKIP() << "this system gives no thread real-time scheduling";
  ModelLock lock;
  lock.lock();
  const int own = KernelPriorityOfThisThread();
  ASSERT_GE(own, 0) << "the test thread runs at a real-time priority of its own";
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    ModelLockGuard edit(lock);
    got = true;
  });
  EXPECT_TRUE(Eventually([&] { return KernelPriorityOfThisThread() < 0; }));
  EXPECT_FALSE(got);
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(KernelPriorityOfThisThread(), own);
}
#endif

TEST(ModelLock, ItsHolderMayTakeItAgainAndOthersWaitUntilTheLastTakeIsGivenBack) {
  ModelLock lock;
  std::atomic<bool> other_in{false};
  EXPECT_FALSE(lock.HeldHere());
  std::thread other;
  {
    ModelLockGuard outer(lock);
    {
      ModelLockGuard inner(lock);  // a handler inside a handler
      EXPECT_TRUE(lock.HeldHere());
    }
    EXPECT_TRUE(lock.HeldHere());
    other = std::thread([&] {
      EXPECT_FALSE(lock.HeldHere());
      ModelLockGuard edit(lock);
      other_in = true;
    });
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_FALSE(other_in) << "the other thread got in while the lock was held";
  }
  other.join();
  EXPECT_TRUE(other_in);
  EXPECT_FALSE(lock.HeldHere());
}

TEST(ModelLock, UnlockedGivesUpEveryTakeForAWhileAndTakesThemBack) {
  ModelLock lock;
  std::atomic<int> ticks{0};
  // A clock whose tick needs the lock, stopped by a thread that holds it twice over: without
  // giving the lock up around the wait, the stop would wait forever.
  SimulationClock clock(milliseconds(1), [&] {
    ModelLockGuard tick(lock);
    ++ticks;
  });
  ModelLockGuard outer(lock);
  ModelLockGuard inner(lock);
  clock.Start();
  std::this_thread::sleep_for(milliseconds(10));
  EXPECT_EQ(ticks, 0);
  {
    ModelUnlocked free(lock);
    EXPECT_FALSE(lock.HeldHere());
    ASSERT_TRUE(Eventually([&] { return ticks > 0; }));
    clock.Stop();
  }
  EXPECT_TRUE(lock.HeldHere());
  // Still two takes deep: giving one back keeps it held.
  lock.unlock();
  EXPECT_TRUE(lock.HeldHere());
  lock.lock();
  // Not held: nothing to give up, nothing taken afterwards.
  ModelLock other;
  { ModelUnlocked free(other); }
  EXPECT_FALSE(other.HeldHere());
}

}  // namespace
}  // namespace tamble
