/*
 * Checks the random source by running instances side by side: sources that start equal and make
 * the same draws stay equal, so comparing them also shows whether a call used up a draw.
 */
#include <gtest/gtest.h>

#include "model/Random.h"

namespace tamble {
namespace {

TEST(RandomSource, EveryRunDrawsTheSameSequence) {
  RandomSource a;
  RandomSource b;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Next(), b.Next());
}

TEST(RandomSource, DrawsAreNonNegativeAndBelowTheBound) {
  RandomSource r;
  for (int i = 0; i < 10000; ++i) {
    const int v = r.Below(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ASSERT_LE(r.Next(), 0x7FFFFFFFu);
  }
}

TEST(RandomSource, BelowZeroOrLessIsZeroAndDrawsNothing) {
  RandomSource r;
  RandomSource untouched;
  EXPECT_EQ(r.Below(0), 0);
  EXPECT_EQ(r.Below(-5), 0);
  EXPECT_TRUE(r == untouched);
}

TEST(RandomSource, ACopyPredictsTheNextDraws) {
  RandomSource r;
  // Draws once first, so the copy is taken in mid-sequence.
  r.Next();
  RandomSource copy = r;
  EXPECT_EQ(copy.Next(), r.Next());
  EXPECT_EQ(copy.Below(100), r.Below(100));
}

}  // namespace
}  // namespace tamble
