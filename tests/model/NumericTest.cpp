/*
 * Checks the conversions from double to int at the edges of the int range, where a plain cast
 * would be undefined: values beyond it and infinities clamp to INT_MIN or INT_MAX, and NaN gives
 * 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "model/Numeric.h"

namespace tamble {
namespace {

TEST(TruncToInt, TruncatesTowardZeroAndNeverOverflows) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in;
    int out;
  } cases[] = {
      {0.0, 0},
      {12.9, 12},
      {-0.5, 0},
      {-12.9, -12},
      {2147483646.9, 2147483646},
      {2147483647.0, INT_MAX},
      {2147483648.0, INT_MAX},
      {-2147483648.0, INT_MIN},
      {-2147483649.5, INT_MIN},
      {1e308, INT_MAX},
      {-1e308, INT_MIN},
      {inf, INT_MAX},
      {-inf, INT_MIN},
      {nan, 0},
      {-nan, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}

// -0.5 sets this apart from TruncToInt: it floors to -1 but truncates to 0.
TEST(FloorToInt, RoundsDownWithTheSameSafety) {
  EXPECT_EQ(FloorToInt(15.0005), 15);
  EXPECT_EQ(FloorToInt(-0.5), -1);
  EXPECT_EQ(FloorToInt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(FloorToInt(1e300), INT_MAX);
}

TEST(RoundToInt, RoundsToNearest) {
  // Just below 70, as rounding errors leave it; truncation would give 69.
  EXPECT_EQ(RoundToInt(69.99999999999999), 70);
  EXPECT_EQ(RoundToInt(-0.4), 0);
  EXPECT_EQ(RoundToInt(std::numeric_limits<double>::infinity()), INT_MAX);
}

}  // namespace
}  // namespace tamble
