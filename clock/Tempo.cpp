/*
 * Converts tempos between beats per minute, hundredths, tick periods and microseconds per quarter,
 * holding each tempo within the supported range.
 */
#include "clock/Tempo.h"

#include <algorithm>
#include <cmath>

namespace tamble {

int TempoCentiOf(double bpm) {
  // NaN would pass through std::clamp, and converting it to int is undefined.
  if (std::isnan(bpm)) return kDefaultTempoCenti;
  const double centi = std::round(
      std::clamp(bpm, TempoBpm(kLowestTempoCenti), TempoBpm(kHighestTempoCenti)) * 100.0);
  return std::clamp(static_cast<int>(centi), kLowestTempoCenti, kHighestTempoCenti);
}

std::chrono::nanoseconds TickPeriod(int tempo_centi) {
  const int64_t centi = std::clamp(tempo_centi, kLowestTempoCenti, kHighestTempoCenti);
  // 60 s × 100 / (hundredths × 8 ticks), rounded to the nearest nanosecond.
  constexpr int64_t kNumerator = 60LL * 1'000'000'000 * 100 / kTicksPerBeat;
  // Adding half the divisor rounds to nearest: 14000 gives 53,571,429 ns, not 53,571,428.
  return std::chrono::nanoseconds((kNumerator + centi / 2) / centi);
}

int TempoCentiOfPeriod(std::chrono::nanoseconds period) {
  constexpr int64_t kNumerator = 60LL * 1'000'000'000 * 100 / kTicksPerBeat;
  // A zero or negative period counts as 1 ns, which ends as the highest tempo.
  const int64_t ns = std::max<int64_t>(1, period.count());
  const int64_t centi = (kNumerator + ns / 2) / ns;
  // Clamped while still 64-bit, since 1 ns yields 750,000,000,000, too large for int.
  return static_cast<int>(std::clamp<int64_t>(centi, kLowestTempoCenti, kHighestTempoCenti));
}

int MicrosecondsPerQuarter(int tempo_centi) {
  const int64_t centi = std::clamp(tempo_centi, kLowestTempoCenti, kHighestTempoCenti);
  constexpr int64_t kNumerator = 60LL * 1'000'000 * 100;
  // 15000 gives 400,000; the lowest tempo gives 3,000,000, which still fits.
  return static_cast<int>((kNumerator + centi / 2) / centi);
}

}  // namespace tamble
