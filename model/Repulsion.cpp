#include "model/Repulsion.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "model/HelperThread.h"

namespace tamble {

namespace {

constexpr double kRepelScale = 0.0001;  // the squared distance is scaled by this before dividing

// Each unordered pair (i, j), i < j, is visited once and pushes both balls. The j side is written
// back at once, so column j receives its pushes row by row, in increasing i, and then its own
// row's total. The i side gathers in kLanes partial sums: column i + 1 + m goes to lane m mod
// kLanes while whole blocks of kLanes columns remain, the last columns of the row go to lane 0, and
// the row's total is 0 + lane 0 + ... + lane kLanes-1. That fixed order is the result: every way of
// running the loop below performs exactly these operations, in this order, per sum.
constexpr size_t kLanes = 8;

// Not under ThreadSanitizer: the clones' resolver runs while the program is being loaded, before
// the sanitizer's runtime is up, and its instrumented code crashes there.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__)
#define TAMBLE_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define TAMBLE_VECTOR_CLONES
#endif

struct Arrays {
  size_t n;
  const double* x;
  const double* y;
  const double* z;
  double* sx;
  double* sy;
  double* sz;
};

// The i side of one row while it is being summed: the lane partial sums and the undefined pairs
// met so far. On a cache line of its own, for it may travel from one thread to the other.
struct alignas(64) RowSums {
  double x[kLanes];
  double y[kLanes];
  double z[kLanes];
  uint64_t undefined;
};

// Row i against the columns [begin, end): whole blocks of kLanes, begin at a lane-0 column.
// Lanes are read from `row` and written back, so that the compiler keeps them in registers
// throughout and a row can be handed from one thread to the other between blocks.
template <bool kSpatial>
TAMBLE_VECTOR_CLONES void SumBlocks(const double* __restrict x, const double* __restrict y,
                                    const double* __restrict z, double* __restrict sx,
                                    double* __restrict sy, double* __restrict sz, size_t i,
                                    size_t begin, size_t end, RowSums& row) {
  const double xi = x[i];
  const double yi = y[i];
  const double zi = kSpatial ? z[i] : 0.0;
  double ax[kLanes], ay[kLanes], az[kLanes];
  uint64_t lost[kLanes] = {};
  for (size_t k = 0; k < kLanes; ++k) {
    ax[k] = row.x[k];
    ay[k] = row.y[k];
    az[k] = row.z[k];
  }
  for (size_t j = begin; j < end; j += kLanes) {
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
  for (size_t k = 0; k < kLanes; ++k) {
    row.x[k] = ax[k];
    row.y[k] = ay[k];
    row.z[k] = az[k];
  }
  for (size_t k = 0; k < kLanes; ++k) row.undefined += lost[k];
}

// The last columns [begin, n) of row i, fewer than kLanes, into lane 0; then the row's total into
// ball i's own sums. The compiler splits this loop into paths of its own (four columns at once,
// then one by one) that round differently where it fuses multiplications and additions: it is
// kept exactly as the loop has always been written, so that it is compiled the same way.
template <bool kSpatial>
TAMBLE_VECTOR_CLONES void FinishRow(size_t n, const double* __restrict x,
                                    const double* __restrict y, const double* __restrict z,
                                    double* __restrict sx, double* __restrict sy,
                                    double* __restrict sz, size_t i, size_t begin, RowSums& row) {
  const double xi = x[i];
  const double yi = y[i];
  const double zi = kSpatial ? z[i] : 0.0;
  double ax[kLanes], ay[kLanes], az[kLanes];
  uint64_t lost[kLanes] = {};
  for (size_t k = 0; k < kLanes; ++k) {
    ax[k] = row.x[k];
    ay[k] = row.y[k];
    az[k] = row.z[k];
  }
  size_t j = begin;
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
    row.undefined += lost[k];
  }
  sx[i] += tx;
  sy[i] += ty;
  if (kSpatial) sz[i] += tz;
}

template <bool kSpatial>
void SumBlocks(const Arrays& a, size_t i, size_t begin, size_t end, RowSums& row) {
  SumBlocks<kSpatial>(a.x, a.y, a.z, a.sx, a.sy, a.sz, i, begin, end, row);
}

template <bool kSpatial>
void FinishRow(const Arrays& a, size_t i, size_t begin, RowSums& row) {
  FinishRow<kSpatial>(a.n, a.x, a.y, a.z, a.sx, a.sy, a.sz, i, begin, row);
}

// The end of row i's whole blocks.
size_t BlocksEnd(size_t n, size_t i) { return i + 1 + (n - i - 1) / kLanes * kLanes; }

// Row i from its first column to its last, on one thread; returns its undefined pairs.
template <bool kSpatial>
uint64_t SumRow(const Arrays& a, size_t i) {
  RowSums row{};
  const size_t blocks_end = BlocksEnd(a.n, i);
  SumBlocks<kSpatial>(a, i, i + 1, blocks_end, row);
  FinishRow<kSpatial>(a, i, blocks_end, row);
  return row.undefined;
}

template <bool kSpatial>
uint64_t SumAllRows(const Arrays& a) {
  uint64_t undefined = 0;
  for (size_t i = 0; i < a.n; ++i) undefined += SumRow<kSpatial>(a, i);
  return undefined;
}

// --- Two threads -----------------------------------------------------------------------------------
// Each row is cut in two at a block boundary near its middle: the caller's thread (the first) sums
// the earlier half, then hands the row's lane sums to the helper (the second), which sums the later
// half, the last columns and the total. Both threads go down the rows in order, the second one row
// behind the first, each half a row long, so both are busy almost all the time.
//
// The order of every sum stays that of one thread: a row's lanes go on where the first thread left
// them; a column always gets row i's push before row i + 1's. The cut moves right by one column per
// row (and back by a block now and then), so the column where row i's later half begins belongs to
// row i + 1's earlier half: the first thread sums that last block of a row only once the second has
// done the first block of the row before. The short rows at the bottom are left to the first
// thread alone, once the second has finished.
//
// The second thread claims each row before it starts on it. When the first thread has waited for
// it for a while (it was not woken in time, or the machine gives it no processor), the first thread
// takes the rest over: the second stops claiming, finishes the row it holds, and the first thread
// goes on alone. The sums are the same either way; only the time differs.

// The fewest blocks on each side of a cut; shorter rows are not cut.
constexpr size_t kMinBlocksEach = 4;
// Rows handed over and not yet taken: the first thread is never more than two rows ahead.
constexpr size_t kRowSlots = 4;
// How long the first thread waits for a row the second has not claimed before it goes on alone.
constexpr std::chrono::microseconds kPatience{1000};

void Pause() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  __builtin_ia32_pause();
#endif
}

// Waits for another thread's count to reach `at_least` while that thread is working towards it: a
// short wait, spent spinning, and giving up the processor only when the other thread seems not to
// run (a busy machine).
void WaitFor(const std::atomic<size_t>& count, size_t at_least) {
  for (unsigned spins = 0; count.load(std::memory_order_acquire) < at_least; ++spins) {
    if (spins < 4096) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

template <bool kSpatial>
class TwoThreads {
 public:
  explicit TwoThreads(const Arrays& a)
      : a_(a),
        cut_rows_(a.n > 2 * kMinBlocksEach * kLanes ? a.n - 2 * kMinBlocksEach * kLanes : 0) {}

  // The first thread's part; returns once every row is summed.
  void RunFirst() {
    size_t i = 0;
    for (; i < cut_rows_; ++i) {
      RowSums row{};
      const size_t cut = Cut(i);
      SumBlocks<kSpatial>(a_, i, i + 1, cut - kLanes, row);
      // The last block may hold the column where the row before was cut.
      if (i > 0 && !AwaitSecond(heads_done_, i)) {
        TakeOver(i);
        // This row goes on from where it stands, on this thread alone.
        const size_t blocks_end = BlocksEnd(a_.n, i);
        SumBlocks<kSpatial>(a_, i, cut - kLanes, blocks_end, row);
        FinishRow<kSpatial>(a_, i, blocks_end, row);
        undefined_first_ += row.undefined;
        ++i;
        break;
      }
      SumBlocks<kSpatial>(a_, i, cut - kLanes, cut, row);
      slots_[i % kRowSlots] = row;
      rows_handed_.store(i + 1, std::memory_order_release);
    }
    if (i == cut_rows_ && !AwaitSecond(rows_done_, cut_rows_)) {
      TakeOver(cut_rows_);
    }
    for (; i < a_.n; ++i) undefined_first_ += SumRow<kSpatial>(a_, i);
  }

  // The second thread's part.
  void RunSecond() {
    for (size_t i = 0; i < cut_rows_; ++i) {
      for (unsigned spins = 0; rows_handed_.load(std::memory_order_acquire) < i + 1; ++spins) {
        if (next_claim_.load(std::memory_order_relaxed) == kTaken) return;
        if (spins < 4096) {
          Pause();
        } else {
          std::this_thread::yield();
        }
      }
      size_t expected = i;
      if (!next_claim_.compare_exchange_strong(expected, i + 1, std::memory_order_relaxed)) return;
      RowSums& row = slots_[i % kRowSlots];
      const size_t cut = Cut(i);
      const size_t blocks_end = BlocksEnd(a_.n, i);
      SumBlocks<kSpatial>(a_, i, cut, cut + kLanes, row);
      heads_done_.store(i + 1, std::memory_order_release);
      SumBlocks<kSpatial>(a_, i, cut + kLanes, blocks_end, row);
      FinishRow<kSpatial>(a_, i, blocks_end, row);
      undefined_second_ += row.undefined;
      rows_done_.store(i + 1, std::memory_order_release);
    }
  }
  static void RunSecond(void* self) { static_cast<TwoThreads*>(self)->RunSecond(); }

  // Read after both parts have returned.
  uint64_t Undefined() const { return undefined_first_ + undefined_second_; }

 private:
  static constexpr size_t kTaken = SIZE_MAX;  // next_claim_ once the first thread took the rest

  // Where row i is cut: its earlier half's whole blocks end here.
  size_t Cut(size_t i) const { return i + 1 + (a_.n - i - 1) / kLanes / 2 * kLanes; }

  // The later half of row i, on the first thread.
  void SecondHalf(size_t i) {
    RowSums& row = slots_[i % kRowSlots];
    const size_t blocks_end = BlocksEnd(a_.n, i);
    SumBlocks<kSpatial>(a_, i, Cut(i), blocks_end, row);
    FinishRow<kSpatial>(a_, i, blocks_end, row);
    undefined_first_ += row.undefined;
  }

  // Waits for the second thread's `count` to reach `at_least`. False when it has not within
  // kPatience: the second thread was not woken in time or gets no processor, and is better not
  // waited for again.
  bool AwaitSecond(const std::atomic<size_t>& count, size_t at_least) {
    if (count.load(std::memory_order_acquire) >= at_least) return true;
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    for (unsigned spins = 1; count.load(std::memory_order_acquire) < at_least; ++spins) {
      if (spins % 256 == 0 && std::chrono::steady_clock::now() > give_up) return false;
      Pause();
    }
    return true;
  }

  // Stops the second thread's claims, waits for the rows it holds, and sums the later halves of the
  // rows handed to it that it never claimed (those before `handed`).
  void TakeOver(size_t handed) {
    size_t first_unclaimed = next_claim_.load(std::memory_order_relaxed);
    while (!next_claim_.compare_exchange_weak(first_unclaimed, kTaken, std::memory_order_relaxed)) {
    }
    WaitFor(rows_done_, first_unclaimed);
    for (size_t r = first_unclaimed; r < handed; ++r) SecondHalf(r);
  }

  const Arrays a_;
  const size_t cut_rows_;  // rows 0 .. cut_rows_ - 1 are cut in two
  RowSums slots_[kRowSlots];
  alignas(64) std::atomic<size_t> rows_handed_{0};  // the first thread's halves done
  alignas(64) std::atomic<size_t> next_claim_{0};   // the row the second thread may claim next
  std::atomic<size_t> heads_done_{0};               // rows whose later half's first block is done
  std::atomic<size_t> rows_done_{0};                // rows the second thread finished
  alignas(64) uint64_t undefined_first_ = 0;
  alignas(64) uint64_t undefined_second_ = 0;
};

template <bool kSpatial>
uint64_t SumPairs(const Arrays& a, HelperThread* helper) {
  if (!helper || a.n < kRepulsionTwoThreadsFrom) return SumAllRows<kSpatial>(a);
  TwoThreads<kSpatial> both(a);
  helper->Start(&TwoThreads<kSpatial>::RunSecond, &both);
  both.RunFirst();
  helper->Finish();
  return both.Undefined();
}

}  // namespace

uint64_t SumRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                      double* sx, double* sy, double* sz, HelperThread* helper) {
  for (size_t i = 0; i < n; ++i) sx[i] = sy[i] = sz[i] = 0.0;
  const Arrays a{n, x, y, z, sx, sy, sz};
  // Every undefined unordered pair stands for two ordered ones.
  return 2 * (spatial ? SumPairs<true>(a, helper) : SumPairs<false>(a, helper));
}

}  // namespace tamble
