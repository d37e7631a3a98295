#include "bench/reference/LimitKernel.h"

#include <atomic>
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

// Rows [first, last) of the n balls' pairs, each pushing both balls.
template <bool kSpatial>
void LimitPairs(size_t n, size_t first, size_t last, const double* x, const double* y,
                const double* z, double* sx, double* sy, double* sz) {
  for (size_t i = first; i < last; ++i) {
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
  LimitPairs<true>(n, 0, n, x, y, z, sx, sy, sz);
}

namespace {

// The rows cut into pieces of about equal pairs, taken in turn by whichever thread is free, each
// summing into its own sums: so a thread on a slower processor, or one that comes late, takes
// fewer pieces, as it would in any loop that shares its work well.
constexpr size_t kPieces = 64;

struct Pieces {
  size_t n;
  const double *x, *y, *z;
  double* sums[2][3];  // the caller's, the helper's
  size_t first_row[kPieces + 1];
  std::atomic<size_t> next{0};
  std::atomic<bool> helper_summed{false};

  Pieces(size_t balls, const double* bx, const double* by, const double* bz, double* sx, double* sy,
         double* sz, double* helper_sums)
      : n(balls),
        x(bx),
        y(by),
        z(bz),
        sums{{sx, sy, sz}, {helper_sums, helper_sums + balls, helper_sums + 2 * balls}} {
    // Row i holds n - 1 - i pairs: cut where the pairs above reach each share.
    const double total = static_cast<double>(n) * static_cast<double>(n > 0 ? n - 1 : 0) / 2;
    size_t row = 0;
    double above = 0;
    for (size_t p = 0; p <= kPieces; ++p) {
      const double share = total * static_cast<double>(p) / kPieces;
      while (row < n && above + static_cast<double>(n - 1 - row) / 2 < share) {
        above += static_cast<double>(n - 1 - row);
        ++row;
      }
      first_row[p] = p == kPieces ? n : row;
    }
  }

  void Take(int thread) {
    double* const* s = sums[thread];
    for (size_t i = 0; i < n; ++i) s[0][i] = s[1][i] = s[2][i] = 0.0;
    for (size_t p = next.fetch_add(1); p < kPieces; p = next.fetch_add(1)) {
      LimitPairs<true>(n, first_row[p], first_row[p + 1], x, y, z, s[0], s[1], s[2]);
    }
  }
  static void HelperTakes(void* self) {
    auto* pieces = static_cast<Pieces*>(self);
    pieces->Take(1);
    pieces->helper_summed.store(true, std::memory_order_release);
  }
};

}  // namespace

void LimitRepulsionOnTwoThreads(size_t n, const double* x, const double* y, const double* z,
                                double* sx, double* sy, double* sz, double* helper_sums,
                                HelperThread& helper) {
  Pieces pieces(n, x, y, z, sx, sy, sz, helper_sums);
  helper.Start(&Pieces::HelperTakes, &pieces);
  pieces.Take(0);
  helper.Finish();
  if (!pieces.helper_summed.load(std::memory_order_acquire)) return;
  for (size_t i = 0; i < n; ++i) {
    sx[i] += helper_sums[i];
    sy[i] += helper_sums[n + i];
    sz[i] += helper_sums[2 * n + i];
  }
}

}  // namespace tamble
