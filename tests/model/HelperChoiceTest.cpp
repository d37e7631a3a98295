// The choice of one thread or two for the repulsion loop, fed with made-up loop times: it tries
// both, keeps the faster, is not misled by one slow loop, puts a stale choice right, and starts
// again when the structure's size changes.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "model/HelperChoice.h"
#include "model/Repulsion.h"

namespace tamble {
namespace {

using std::chrono::microseconds;

constexpr size_t kBalls = 3000;
constexpr unsigned kTrialLoops = 2 * HelperChoice::kTrials;

// Runs `loops` loops that take `alone` on one thread and `shared` on two; returns each loop's way.
std::vector<bool> Loops(HelperChoice& choice, size_t n, microseconds alone, microseconds shared,
                        unsigned loops) {
  std::vector<bool> ways;
  for (unsigned k = 0; k < loops; ++k) {
    const bool helped = choice.TakeHelper(n);
    choice.Took(n, helped, helped ? shared : alone);
    ways.push_back(helped);
  }
  return ways;
}

unsigned Helped(const std::vector<bool>& ways) {
  unsigned helped = 0;
  for (bool way : ways) helped += way ? 1 : 0;
  return helped;
}

TEST(HelperChoice, SmallStructuresNeverTakeTheHelper) {
  HelperChoice choice;
  const auto ways = Loops(choice, kRepulsionTwoThreadsFrom - 1, microseconds(900),
                          microseconds(100), 3 * HelperChoice::kRetryEvery);
  EXPECT_EQ(Helped(ways), 0u);
}

TEST(HelperChoice, TriesBothWaysInTurnThenKeepsTheFaster) {
  struct Case {
    const char* what;
    microseconds alone, shared;
    bool take_helper;
  };
  const Case cases[] = {
      {"two threads faster", microseconds(3000), microseconds(2000), true},
      {"two threads slower", microseconds(3000), microseconds(4500), false},
      {"two threads a little slower", microseconds(3000), microseconds(3010), false},
  };
  for (const Case& c : cases) {
    HelperChoice choice;
    const auto trials = Loops(choice, kBalls, c.alone, c.shared, kTrialLoops);
    for (unsigned k = 0; k < kTrialLoops; ++k) EXPECT_EQ(trials[k], k % 2 == 0) << c.what << k;
    // Up to the first retry of the other way, every loop goes the chosen way.
    const auto chosen = Loops(choice, kBalls, c.alone, c.shared, HelperChoice::kRetryEvery - 1);
    EXPECT_EQ(Helped(chosen), c.take_helper ? chosen.size() : 0u) << c.what;
  }
}

TEST(HelperChoice, OneSlowLoopDoesNotDecide) {
  // The first shared trial is slowed (the helper was woken late, the machine busy), the others are
  // the faster by far: the helper is still chosen.
  HelperChoice choice;
  choice.TakeHelper(kBalls);
  choice.Took(kBalls, true, microseconds(20000));
  Loops(choice, kBalls, microseconds(3000), microseconds(2000), kTrialLoops - 1);
  EXPECT_TRUE(choice.TakeHelper(kBalls));
}

TEST(HelperChoice, RetriesTheOtherWayAndFollowsTheMachine) {
  HelperChoice choice;
  Loops(choice, kBalls, microseconds(3000), microseconds(6000), kTrialLoops);
  // The other way is tried once every kRetryEvery loops, and no more.
  auto ways =
      Loops(choice, kBalls, microseconds(3000), microseconds(6000), 3 * HelperChoice::kRetryEvery);
  EXPECT_EQ(Helped(ways), 3u);
  EXPECT_TRUE(ways[HelperChoice::kRetryEvery - 1]);
  // The machine changes (the other processor is free now): the next retry finds two threads the
  // faster, and from then on they are taken.
  ways =
      Loops(choice, kBalls, microseconds(3000), microseconds(1500), 2 * HelperChoice::kRetryEvery);
  EXPECT_FALSE(ways[HelperChoice::kRetryEvery - 2]);
  EXPECT_TRUE(ways[HelperChoice::kRetryEvery - 1]);
  for (size_t k = HelperChoice::kRetryEvery; k < 2 * HelperChoice::kRetryEvery - 1; ++k)
    EXPECT_TRUE(ways[k]) << k;
}

TEST(HelperChoice, ANewSizeIsTriedAfresh) {
  struct Case {
    const char* what;
    size_t balls;
    bool tried_again;
  };
  const Case cases[] = {
      {"one ball more", kBalls + 1, false},
      {"a sixteenth more", kBalls + kBalls / 16, false},
      {"a quarter more", kBalls + kBalls / 4, true},
      {"half as many", kBalls / 2, true},
  };
  for (const Case& c : cases) {
    HelperChoice choice;
    Loops(choice, kBalls, microseconds(3000), microseconds(6000), kTrialLoops);
    const auto ways = Loops(choice, c.balls, microseconds(3000), microseconds(6000), kTrialLoops);
    // Tried afresh: the trials take turns again, the shared loop first.
    EXPECT_EQ(Helped(ways), c.tried_again ? HelperChoice::kTrials : 0u) << c.what;
  }
}

}  // namespace
}  // namespace tamble
