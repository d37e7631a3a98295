// The repulsion loop as it first ran, on one thread, kept word for word and compiled with the same
// options: the order of operations every later form of the loop must reproduce bit for bit.
#include "tests/model/FirstRepulsion.h"

#include <cmath>

namespace tamble::testing {

namespace {

constexpr double kRepelScale = 0.0001;  // the squared distance is scaled by this before dividing

// Each unordered pair is visited once and pushes both balls: the j side is written back at once,
// the i side gathers in kLanes partial sums that are added in a fixed order at the end, so the
// compiler can keep every lane in a vector register.
constexpr size_t kLanes = 8;

// Not under ThreadSanitizer: the clones' resolver runs while the program is being loaded, before
// the sanitizer's runtime is up, and its instrumented code crashes there.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__)
#define TAMBLE_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define TAMBLE_VECTOR_CLONES
#endif

template <bool kSpatial>
TAMBLE_VECTOR_CLONES uint64_t SumPairs(size_t n, const double* __restrict x,
                                       const double* __restrict y, const double* __restrict z,
                                       double* __restrict sx, double* __restrict sy,
                                       double* __restrict sz) {
  uint64_t undefined = 0;
  for (size_t i = 0; i < n; ++i) {
    const double xi = x[i];
    const double yi = y[i];
    const double zi = kSpatial ? z[i] : 0.0;
    double ax[kLanes] = {}, ay[kLanes] = {}, az[kLanes] = {};
    uint64_t lost[kLanes] = {};
    size_t j = i + 1;
    for (; j + kLanes <= n; j += kLanes) {
      for (size_t k = 0; k < kLanes; ++k) {
        const double dx = x[j + k] - xi;
        const double dy = y[j + k] - yi;
        const double dz = kSpatial ? z[j + k] - zi : 0.0;
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double q = r2 * kRepelScale;
        const double length = std::sqrt(r2);
        const double inverse = 1.0 / (q * length);
        const double f = q > 0 ? inverse : 0.0;
        lost[k] += length > 0 ? 0 : 1;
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
      const double q = r2 * kRepelScale;
      const double length = std::sqrt(r2);
      const double f = q > 0 ? 1.0 / (q * length) : 0.0;
      lost[0] += length > 0 ? 0 : 1;
      ax[0] += dx * f;
      ay[0] += dy * f;
      sx[j] -= dx * f;
      sy[j] -= dy * f;
      if (kSpatial) {
        az[0] += dz * f;
        sz[j] -= dz * f;
      }
    }
    double tx = 0, ty = 0, tz = 0;
    for (size_t k = 0; k < kLanes; ++k) {
      tx += ax[k];
      ty += ay[k];
      tz += az[k];
      undefined += lost[k];
    }
    sx[i] += tx;
    sy[i] += ty;
    if (kSpatial) sz[i] += tz;
  }
  // Every undefined unordered pair stands for two ordered ones.
  return undefined * 2;
}

}  // namespace

uint64_t FirstRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                        double* sx, double* sy, double* sz) {
  for (size_t i = 0; i < n; ++i) sx[i] = sy[i] = sz[i] = 0.0;
  return spatial ? SumPairs<true>(n, x, y, z, sx, sy, sz) : SumPairs<false>(n, x, y, z, sx, sy, sz);
}

}  // namespace tamble::testing
