// Safe conversions from double to int. Every conversion in the program goes through these, so that
// no value from a file, a setting or a runaway simulation can reach a plain cast (which is undefined
// behaviour for NaN, infinities and values beyond the int range).
#pragma once

#include <climits>
#include <cmath>

namespace tamble {

// Truncates toward zero. NaN gives 0; values beyond the int range saturate at INT_MIN or INT_MAX.
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

// Rounds toward minus infinity, with the same NaN and saturation rules as TruncToInt.
inline int FloorToInt(double v) { return TruncToInt(std::floor(v)); }

// Rounds to the nearest whole number, halves away from zero, with the same rules as TruncToInt.
inline int RoundToInt(double v) { return TruncToInt(std::round(v)); }

}  // namespace tamble
