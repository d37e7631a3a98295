#include "model/HelperChoice.h"

#include <algorithm>

#include "model/Repulsion.h"

namespace tamble {

void HelperChoice::Times::Add(std::chrono::nanoseconds time) {
  last_[next_] = time;
  next_ = (next_ + 1) % kTrials;
  count_ = std::min(count_ + 1, kTrials);
}

std::chrono::nanoseconds HelperChoice::Times::Least() const {
  return *std::min_element(last_, last_ + count_);
}

void HelperChoice::FollowBallCount(size_t n) {
  const size_t moved = n > balls_ ? n - balls_ : balls_ - n;
  if (moved * 16 <= balls_) return;
  balls_ = n;
  alone_ = Times();
  shared_ = Times();
  since_retry_ = 0;
}

bool HelperChoice::TakeHelper(size_t n) {
  if (n < kRepulsionTwoThreadsFrom) return false;
  FollowBallCount(n);
  // The trials take turns, the shared loop first, so that both ways see the same moments.
  if (!alone_.Enough() || !shared_.Enough()) return shared_.Count() <= alone_.Count();
  if (++since_retry_ >= kRetryEvery) {
    since_retry_ = 0;
    return !take_helper_;
  }
  return take_helper_;
}

void HelperChoice::Took(size_t n, bool helped, std::chrono::nanoseconds time) {
  // TakeHelper(n) has just followed the ball count.
  if (n < kRepulsionTwoThreadsFrom) return;
  (helped ? shared_ : alone_).Add(time);
  if (alone_.Enough() && shared_.Enough()) take_helper_ = shared_.Least() < alone_.Least();
}

}  // namespace tamble
