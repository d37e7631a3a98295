// Whether a step's repulsion loop takes the helper thread it was lent, learnt from the loop's own
// times on this machine. Two threads pay where a tile of the loop is long against the time the two
// threads take to see each other's work, and that time depends on the machine, even from minute to
// minute on a virtual one (on one 2-core machine from about 60 to 600 ns, as the host placed its
// two processors): a loop of 1,000 balls is slower on two threads there, one of 10,000 balls takes
// little more than half as long. The sums are the same to the last bit either way, so the choice
// changes how long a tick takes, never what it plays.
#pragma once

#include <chrono>
#include <cstddef>

namespace tamble {

class HelperChoice {
 public:
  // Loops timed each way before the first choice.
  static constexpr unsigned kTrials = 4;
  // Once chosen, every kRetryEvery-th loop goes the other way, so that a choice made while the
  // machine was busy is put right.
  static constexpr unsigned kRetryEvery = 256;

  // Whether the loop over n balls that comes next takes the helper. Below
  // kRepulsionTwoThreadsFrom balls never: the loop would not use it.
  bool TakeHelper(size_t n);
  // How long that loop, the one TakeHelper(n) was last asked about, took, and whether it had the
  // helper.
  void Took(size_t n, bool helped, std::chrono::nanoseconds time);

 private:
  // The last kTrials times of one way. Its figure is the least of them: whatever else the machine
  // does only ever makes a loop slower.
  class Times {
   public:
    void Add(std::chrono::nanoseconds time);
    bool Enough() const { return count_ >= kTrials; }
    unsigned Count() const { return count_; }
    std::chrono::nanoseconds Least() const;

   private:
    std::chrono::nanoseconds last_[kTrials] = {};
    unsigned count_ = 0;  // times added, counted up to kTrials
    unsigned next_ = 0;   // where the next one goes
  };

  // Forgets the times when the ball count has moved far enough from the one they were taken at to
  // change the loop's length (by more than a sixteenth of the balls, an eighth of the pairs).
  void FollowBallCount(size_t n);

  size_t balls_ = 0;          // the ball count the times are for
  Times alone_;               // the loop on the calling thread alone
  Times shared_;              // the loop shared with the helper
  bool take_helper_ = false;  // the way chosen once both have their trials
  unsigned since_retry_ = 0;
};

}  // namespace tamble
