#include "bench/reference/LimitKernel.h"

#include <cmath>

namespace tamble {

namespace {

constexpr size_t kLanes = 8;

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__)
#define TAMBLE_LIMIT_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define TAMBLE_LIMIT_CLONES
#endif

template <bool kSpatial>
TAMBLE_LIMIT_CLONES void LimitPairs(size_t n, const double* __restrict x,
                                    const double* __restrict y, const double* __restrict z,
                                    double* __restrict sx, double* __restrict sy,
                                    double* __restrict sz) {
  for (size_t i = 0; i < n; ++i) {
    const double xi = x[i];
    const double yi = y[i];
    const double zi = kSpatial ? z[i] : 0.0;
    double ax[kLanes] = {}, ay[kLanes] = {}, az[kLanes] = {};
    size_t j = i + 1;
    for (; j + kLanes <= n; j += kLanes) {
      for (size_t k = 0; k < kLanes; ++k) {
        const double dx = x[j + k] - xi;
        const double dy = y[j + k] - yi;
        const double dz = kSpatial ? z[j + k] - zi : 0.0;
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double f = 1.0 / (r2 * 0.0001 * std::sqrt(r2));
        ax[k] += dx * f;
        ay[k] += dy * f;
        sx[j + k] -= dx * f;
        sy[j + k] -= dy * f;
        if (kSpatial) {
          az[k] += dz * f;
          sz[j + k] -= dz * f;
        }
      }
    }
    for (; j < n; ++j) {
      const double dx = x[j] - xi;
      const double dy = y[j] - yi;
      const double dz = kSpatial ? z[j] - zi : 0.0;
      const double r2 = dx * dx + dy * dy + dz * dz;
      const double f = 1.0 / (r2 * 0.0001 * std::sqrt(r2));
      ax[0] += dx * f;
      ay[0] += dy * f;
      sx[j] -= dx * f;
      sy[j] -= dy * f;
      if (kSpatial) {
        az[0] += dz * f;
        sz[j] -= dz * f;
      }
    }
    for (size_t k = 0; k < kLanes; ++k) {
      sx[i] += ax[k];
      sy[i] += ay[k];
      if (kSpatial) sz[i] += az[k];
    }
  }
}

}  // namespace

void LimitRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                    double* sx, double* sy, double* sz) {
  for (size_t i = 0; i < n; ++i) sx[i] = sy[i] = sz[i] = 0.0;
  if (spatial) {
    LimitPairs<true>(n, x, y, z, sx, sy, sz);
  } else {
    LimitPairs<false>(n, x, y, z, sx, sy, sz);
  }
}

}  // namespace tamble
