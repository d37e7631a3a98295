// The repulsion loop, on one thread and on two, against the loop as it first ran: the same sums to
// the last bit and the same count of undefined pairs, for every row length (the cut between the
// threads and the last short columns of a row fall everywhere), in 2D and 3D, with coincident
// balls, coordinates that are no number, and distances whose square underflows.
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock/StepHelper.h"
#include "model/HelperThread.h"
#include "model/Random.h"
#include "model/Repulsion.h"
#include "tests/model/FirstRepulsion.h"

namespace tamble {
namespace {

struct Balls {
  std::vector<double> x, y, z;
};

enum class Layout { kSpread, kCoincident, kNotANumber, kTiny, kHuge };

const char* Name(Layout layout) {
  switch (layout) {
    case Layout::kSpread: return "spread";
    case Layout::kCoincident: return "coincident";
    case Layout::kNotANumber: return "not a number";
    case Layout::kTiny: return "tiny distances";
    case Layout::kHuge: return "huge distances";
  }
  return "";
}

Balls Make(size_t n, Layout layout, uint32_t seed) {
  RandomSource random(seed);
  Balls b;
  for (size_t i = 0; i < n; ++i) {
    // Fractions, so that the sums round differently in almost every order.
    b.x.push_back(random.Below(1900) + random.Below(1000) / 997.0);
    b.y.push_back(random.Below(1060) + random.Below(1000) / 991.0);
    b.z.push_back(random.Below(1000) + random.Below(1000) / 983.0);
  }
  if (n < 4) return b;
  switch (layout) {
    case Layout::kSpread: break;
    case Layout::kCoincident:
      // A few pairs and a triple on one spot, across the threads' halves and in the last columns.
      for (size_t k : {size_t{0}, n / 3, n / 2, n - 2}) {
        b.x[k + 1] = b.x[k], b.y[k + 1] = b.y[k], b.z[k + 1] = b.z[k];
      }
      b.x[n / 4] = b.x[n / 2], b.y[n / 4] = b.y[n / 2], b.z[n / 4] = b.z[n / 2];
      break;
    case Layout::kNotANumber:
      b.x[n / 2] = std::numeric_limits<double>::quiet_NaN();
      b.z[n - 1] = std::numeric_limits<double>::quiet_NaN();
      break;
    case Layout::kTiny:
      // Squared distances near and below the smallest double: the scaled square underflows to 0
      // while the distance does not.
      b.x[0] = 0, b.x[1] = 1e-160, b.y[1] = b.y[0], b.z[1] = b.z[0];
      b.x[n - 3] = 0, b.x[n - 1] = 3e-162, b.y[n - 1] = b.y[n - 3], b.z[n - 1] = b.z[n - 3];
      break;
    case Layout::kHuge:
      // Finite places whose differences overflow: infinite and then undefined pushes, which make
      // some lanes infinite or NaN in the middle of a row, on either side of where it is cut.
      b.x[n / 3] = 1.7e308, b.x[2 * n / 3] = -1.7e308, b.y[n / 2] = -1.7e308;
      break;
  }
  return b;
}

struct Sums {
  std::vector<double> x, y, z;
  uint64_t undefined = 0;
};

Sums WithFirstLoop(const Balls& b, bool spatial) {
  const size_t n = b.x.size();
  Sums s{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  s.undefined = testing::FirstRepulsion(n, b.x.data(), b.y.data(), b.z.data(), spatial, s.x.data(),
                                        s.y.data(), s.z.data());
  return s;
}

Sums WithLoop(const Balls& b, bool spatial, HelperThread* helper) {
  const size_t n = b.x.size();
  // Left-over values, which the loop must clear.
  Sums s{std::vector<double>(n, 7.0), std::vector<double>(n, -1.0), std::vector<double>(n, 3.0)};
  s.undefined = SumRepulsion(n, b.x.data(), b.y.data(), b.z.data(), spatial, s.x.data(), s.y.data(),
                             s.z.data(), helper);
  return s;
}

// Where two sums differ in any bit (NaN payloads included), or "".
std::string Difference(const Sums& got, const Sums& want) {
  if (got.undefined != want.undefined) {
    return "undefined pairs " + std::to_string(got.undefined) + " vs " +
           std::to_string(want.undefined);
  }
  const std::vector<double>* g[] = {&got.x, &got.y, &got.z};
  const std::vector<double>* w[] = {&want.x, &want.y, &want.z};
  for (int axis = 0; axis < 3; ++axis) {
    for (size_t i = 0; i < w[axis]->size(); ++i) {
      if (std::memcmp(&(*g[axis])[i], &(*w[axis])[i], sizeof(double)) != 0) {
        return "axis " + std::to_string(axis) + " ball " + std::to_string(i) + ": " +
               std::to_string((*g[axis])[i]) + " vs " + std::to_string((*w[axis])[i]);
      }
    }
  }
  return "";
}

TEST(Repulsion, OneAndTwoThreadsGiveTheFirstLoopsSumsBitForBit) {
  StepHelper helper;
  std::vector<size_t> sizes = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 64, 65, 100, 383};
  // From the smallest size that is cut in two, every remainder of a block, then larger ones.
  for (size_t n = kRepulsionTwoThreadsFrom; n < kRepulsionTwoThreadsFrom + 17; ++n) {
    sizes.push_back(n);
  }
  for (size_t n : {1000, 2053}) sizes.push_back(n);
  for (size_t n : sizes) {
    for (Layout layout : {Layout::kSpread, Layout::kCoincident, Layout::kNotANumber, Layout::kTiny,
                          Layout::kHuge}) {
      const Balls balls = Make(n, layout, static_cast<uint32_t>(n) * 7 + 1);
      for (bool spatial : {false, true}) {
        const std::string where =
            std::to_string(n) + " balls, " + Name(layout) + (spatial ? ", 3D" : ", 2D");
        const Sums want = WithFirstLoop(balls, spatial);
        ASSERT_EQ(Difference(WithLoop(balls, spatial, nullptr), want), "")
            << where << ", one thread";
        ASSERT_EQ(Difference(WithLoop(balls, spatial, &helper), want), "")
            << where << ", two threads";
      }
    }
  }
}

// A helper that begins its job only after `delay`, or never: the job is withdrawn if Finish comes
// first, as a real helper's is when its thread was not woken in time.
class LateHelper : public HelperThread {
 public:
  explicit LateHelper(std::chrono::microseconds delay) : delay_(delay) {}
  void Start(void (*job)(void*), void* context) override {
    withdrawn_ = false;
    thread_ = std::thread([this, job, context] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!finishing_.wait_for(lock, delay_, [this] { return withdrawn_; })) job(context);
    });
  }
  void Finish() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      withdrawn_ = true;
    }
    finishing_.notify_all();
    thread_.join();
  }

 private:
  const std::chrono::microseconds delay_;
  std::mutex mutex_;
  std::condition_variable finishing_;
  bool withdrawn_ = false;
  std::thread thread_;
};

// When the helper comes late, in the middle of the loop or after its end, or not at all, the
// caller's thread sums what the helper does not: the sums are still the first loop's.
TEST(Repulsion, ACallerWhoseHelperIsLateOrAbsentStillGivesTheFirstLoopsSums) {
  for (int64_t delay_us :
       {int64_t{100}, int64_t{400}, int64_t{2000}, int64_t{3600} * 1000 * 1000}) {
    LateHelper helper{std::chrono::microseconds(delay_us)};
    for (size_t n : {size_t{2053}, size_t{4099}}) {
      const Balls balls = Make(n, Layout::kSpread, static_cast<uint32_t>(n));
      EXPECT_EQ(Difference(WithLoop(balls, true, &helper), WithFirstLoop(balls, true)), "")
          << n << " balls, helper " << delay_us << " us late";
    }
  }
}

#if defined(__linux__)
// Both threads on one processor: each runs only while the other waits or has used up its turn, so
// the tiles are summed in whatever turns the scheduler makes, and a block may stand still halfway
// while the other thread waits for it. The sums are still the first loop's.
TEST(Repulsion, TwoThreadsSharingOneProcessorStillGiveTheFirstLoopsSums) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  {
    StepHelper helper;  // started here: its thread keeps this one processor
    for (size_t n : {size_t{1000}, size_t{3001}}) {
      const Balls balls = Make(n, Layout::kCoincident, static_cast<uint32_t>(n) + 5);
      for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Difference(WithLoop(balls, true, &helper), WithFirstLoop(balls, true)), "")
            << n << " balls, round " << round;
      }
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
#endif

// The cases above must see what they claim to: undefined pairs where balls coincide or a
// coordinate is no number, none where they are merely very close.
TEST(Repulsion, CountsTheUndefinedPairsOfEachLayout) {
  StepHelper helper;
  const size_t n = 500;
  struct Case {
    Layout layout;
    uint64_t undefined;
  };
  // Coincident: four pairs plus one ball joining a pair (a triple: three pairs), twice ordered;
  // not a number: every pair of the two balls with a NaN coordinate, twice ordered, in 3D.
  for (const Case& c : {Case{Layout::kSpread, 0}, Case{Layout::kCoincident, 2 * (4 + 2)},
                        Case{Layout::kNotANumber, 2 * (2 * (n - 1) - 1)}, Case{Layout::kTiny, 0},
                        Case{Layout::kHuge, 0}}) {
    const Balls balls = Make(n, c.layout, 11);
    EXPECT_EQ(WithLoop(balls, true, &helper).undefined, c.undefined) << Name(c.layout);
  }
  // Huge distances: defined directions, but pushes of infinity times 0.
  EXPECT_TRUE(std::isnan(WithLoop(Make(n, Layout::kHuge, 11), true, &helper).x[n / 3]));
}

}  // namespace
}  // namespace tamble
