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

struct Lanes {
  double x[kLanes], y[kLanes], z[kLanes];
};

// Row i against the whole blocks of columns from `begin` to `end`, shaped as the real loop is.
template <bool kSpatial>
TAMBLE_LIMIT_CLONES void LimitBlocks(const double* __restrict x, const double* __restrict y,
                                     const double* __restrict z, double* __restrict sx,
                                     double* __restrict sy, double* __restrict sz, size_t i,
                                     size_t begin, size_t end, Lanes& lanes) {
  const double xi = x[i];
  const double yi = y[i];
  const double zi = kSpatial ? z[i] : 0.0;
  double ax[kLanes], ay[kLanes], az[kLanes];
  for (size_t k = 0; k < kLanes; ++k) {
    ax[k] = lanes.x[k];
    ay[k] = lanes.y[k];
    az[k] = lanes.z[k];
  }
  for (size_t j = begin; j < end; j += kLanes) {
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
  for (size_t k = 0; k < kLanes; ++k) {
    lanes.x[k] = ax[k];
    lanes.y[k] = ay[k];
    lanes.z[k] = az[k];
  }
}

template <bool kSpatial>
void LimitPairs(size_t n, const double* x, const double* y, const double* z, double* sx, double* sy,
                double* sz) {
  for (size_t i = 0; i < n; ++i) {
    Lanes lanes{};
    const size_t end = i + 1 + (n - i - 1) / kLanes * kLanes;
    LimitBlocks<kSpatial>(x, y, z, sx, sy, sz, i, i + 1, end, lanes);
    for (size_t j = end; j < n; ++j) {
      const double dx = x[j] - x[i];
      const double dy = y[j] - y[i];
      const double dz = kSpatial ? z[j] - z[i] : 0.0;
      const double r2 = dx * dx + dy * dy + dz * dz;
      const double f = 1.0 / (r2 * 0.0001 * std::sqrt(r2));
      lanes.x[0] += dx * f;
      lanes.y[0] += dy * f;
      sx[j] -= dx * f;
      sy[j] -= dy * f;
      if (kSpatial) {
        lanes.z[0] += dz * f;
        sz[j] -= dz * f;
      }
    }
    for (size_t k = 0; k < kLanes; ++k) {
      sx[i] += lanes.x[k];
      sy[i] += lanes.y[k];
      if (kSpatial) sz[i] += lanes.z[k];
    }
  }
}

}  // namespace

void LimitRepulsion(size_t n, const double* x, const double* y, const double* z, double* sx,
                    double* sy, double* sz) {
  for (size_t i = 0; i < n; ++i) sx[i] = sy[i] = sz[i] = 0.0;
  LimitPairs<true>(n, x, y, z, sx, sy, sz);
}

}  // namespace tamble
