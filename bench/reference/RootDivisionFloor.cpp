#include "bench/reference/RootDivisionFloor.h"

#include <vector>

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#include <immintrin.h>
#define TAMBLE_FLOOR_X86 1
#endif

namespace tamble {

#ifdef TAMBLE_FLOOR_X86
namespace {

// Squared distances that vary along a row and from row to row, as a structure's do.
std::vector<double> SquaredDistances(size_t n) {
  std::vector<double> r2(n);
  for (size_t i = 0; i < r2.size(); ++i) r2[i] = 1.0 + static_cast<double>(i) * 0.37;
  return r2;
}

__attribute__((target("avx2"))) double FourLanes(size_t n, const double* r2) {
  __m256d total = _mm256_setzero_pd();
  const __m256d scale = _mm256_set1_pd(0.0001);
  const __m256d one = _mm256_set1_pd(1.0);
  for (size_t i = 0; i < n; ++i) {
    const __m256d row = _mm256_set1_pd(static_cast<double>(i) * 1e-3);
    for (size_t j = i + 1; j + 4 <= n; j += 4) {
      const __m256d d2 = _mm256_add_pd(_mm256_loadu_pd(r2 + j), row);
      const __m256d q = _mm256_mul_pd(d2, scale);
      total = _mm256_add_pd(total, _mm256_div_pd(one, _mm256_mul_pd(q, _mm256_sqrt_pd(d2))));
    }
  }
  double lanes[4];
  _mm256_storeu_pd(lanes, total);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

__attribute__((target("avx512f"))) double EightLanes(size_t n, const double* r2) {
  __m512d total = _mm512_setzero_pd();
  const __m512d scale = _mm512_set1_pd(0.0001);
  const __m512d one = _mm512_set1_pd(1.0);
  for (size_t i = 0; i < n; ++i) {
    const __m512d row = _mm512_set1_pd(static_cast<double>(i) * 1e-3);
    for (size_t j = i + 1; j + 8 <= n; j += 8) {
      const __m512d d2 = _mm512_add_pd(_mm512_loadu_pd(r2 + j), row);
      const __m512d q = _mm512_mul_pd(d2, scale);
      // The masked form with every lane set: the plain one trips a false warning in GCC 12's header.
      const __m512d root = _mm512_mask_sqrt_pd(d2, 0xFF, d2);
      total = _mm512_add_pd(total, _mm512_div_pd(one, _mm512_mul_pd(q, root)));
    }
  }
  double lanes[8];
  _mm512_storeu_pd(lanes, total);
  double sum = 0.0;
  for (double lane : lanes) sum += lane;
  return sum;
}

}  // namespace

bool CanRunRootDivisionFloor(size_t lanes) {
  if (lanes == 4) return __builtin_cpu_supports("avx2");
  if (lanes == 8) return __builtin_cpu_supports("avx512f");
  return false;
}

double RootDivisionFloor(size_t n, size_t lanes) {
  // Whole blocks only: the last few pairs of each row are left out, so that the floor, if anything,
  // lies a little below the truth.
  const std::vector<double> r2 = SquaredDistances(n);
  return lanes == 8 ? EightLanes(n, r2.data()) : FourLanes(n, r2.data());
}

#else

bool CanRunRootDivisionFloor(size_t) { return false; }
double RootDivisionFloor(size_t, size_t) { return 0.0; }

#endif

}  // namespace tamble
