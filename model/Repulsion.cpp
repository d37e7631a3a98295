#include "model/Repulsion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "model/HelperThread.h"
#include "model/RepulsionTiles.h"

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
static_assert(kLanes == RepulsionTiles::kLanes, "the tiles are cut on the loop's own lanes");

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

// Row i from its first column to its last, on one thread; returns its undefined pairs.
template <bool kSpatial>
uint64_t SumRow(const Arrays& a, size_t i) {
  RowSums row{};
  const size_t blocks_end = RowBlocksEnd(a.n, i, kLanes);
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
// The rows are cut into blocks and the columns into slanted strips (RepulsionTiles): a tile, one
// block's part of one strip, is summed whole by one thread, a block's tiles in turn, each once the
// block above has done its tiles up to the same strip. Those are the only orders the sums depend
// on, so the threads may share the tiles in any way that keeps them.
//
// A thread takes the first tile, from the top, that may start and that nobody sums, and goes on
// along that block while its next tile may start: so the threads mostly take turns at the blocks,
// each block trailing the one above by a few tiles. A block is let go only when its next tile must
// wait, and then either thread takes it up again. Neither thread returns before every tile is
// summed: a helper that comes late or never, or gets no processor for a while, leaves nothing
// undone, and the caller does what it leaves.
//
// The threads write to the same arrays, each to its own part at a time. Two threads writing into
// one cache line, or even next to each other (each core fetches lines ahead of the one it is at),
// would pass the lines back and forth at every write; so the rows' partial sums of consecutive
// blocks lie kBlockGap rows apart, and a tile waits until the block above is a whole tile ahead.

// Unused rows' partial sums between the rows of consecutive blocks.
constexpr size_t kBlockGap = 8;

void Pause() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  __builtin_ia32_pause();
#endif
}

// A block's progress, on a cache line of its own: the tiles done, times two, plus one while a
// thread sums the next.
struct alignas(64) BlockProgress {
  std::atomic<size_t> word{0};
};

// Waiting for the other thread: spins for a short wait, gives the processor up on a long one (the
// other thread may need this one's processor to get on).
class Waiting {
 public:
  void Spin() {
    if (++spins_ < 4096) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
  void Reset() { spins_ = 0; }

 private:
  unsigned spins_ = 0;
};

template <bool kSpatial>
class SharedTiles {
 public:
  SharedTiles(const Arrays& a, const RepulsionTiles& tiles, RowSums* rows, BlockProgress* progress)
      : a_(a), tiles_(tiles), blocks_(tiles.Blocks().size()), rows_(rows), progress_(progress) {
    for (size_t b = 0; b < blocks_; ++b) progress_[b].word.store(0, std::memory_order_relaxed);
  }

  // The caller's part; returns once every tile is summed.
  void RunFirst() { undefined_first_ = Run(); }
  // The helper's part, the same.
  static void RunSecond(void* self) {
    auto* shared = static_cast<SharedTiles*>(self);
    shared->undefined_second_ = shared->Run();
  }

  // Read after both parts have returned.
  uint64_t Undefined() const { return undefined_first_ + undefined_second_; }

  // Where block b's first row keeps its partial sums in `rows`, which holds RowsNeeded(tiles).
  static size_t RowsAt(const RepulsionTiles& tiles, size_t b) {
    return tiles.Blocks()[b].first_row + b * kBlockGap;
  }
  static size_t RowsNeeded(const RepulsionTiles& tiles) {
    return tiles.Balls() + tiles.Blocks().size() * kBlockGap;
  }

 private:
  static constexpr size_t kBusy = 1;
  // The blocks from the top unfinished one that a thread looks at for a tile to take: the blocks
  // below them cannot start before these have gone some way.
  static constexpr size_t kBlocksInFlight = 4;

  // Sums tiles until every tile is summed; returns the undefined pairs of the rows it ended.
  uint64_t Run() {
    uint64_t undefined = 0;
    Waiting waiting;
    size_t lowest = 0;  // no block before it is left unfinished
    for (;;) {
      while (lowest < blocks_ && Done(lowest) == Tiles(lowest)) ++lowest;
      if (lowest == blocks_) return undefined;
      if (SumSomeTiles(lowest, undefined)) {
        waiting.Reset();
      } else {
        waiting.Spin();
      }
    }
  }

  // Sums the first tile that can be summed and that nobody sums, in the blocks from `lowest`, and
  // the tiles after it in its block while they can; false when there was none.
  bool SumSomeTiles(size_t lowest, uint64_t& undefined) {
    const size_t last = std::min(blocks_, lowest + kBlocksInFlight);
    for (size_t b = lowest; b < last; ++b) {
      const size_t word = progress_[b].word.load(std::memory_order_acquire);
      const size_t done = word / 2;
      if (done == Tiles(b) || (word & kBusy) != 0) continue;
      size_t above_done = 0;
      if (!Ready(b, done, above_done)) {
        // A block that has not begun waits for the one above: so do all after it.
        if (done == 0) return false;
        continue;
      }
      if (!Claim(b, word)) continue;
      SumTiles(b, done, above_done, undefined);
      return true;
    }
    return false;
  }

  size_t Tiles(size_t b) const { return tiles_.Blocks()[b].tiles; }
  size_t Done(size_t b) const { return progress_[b].word.load(std::memory_order_acquire) / 2; }

  // The tiles of block b - 1 done before tile t of block b starts: those it needs and one more,
  // so that the two blocks' threads never work on neighbouring columns.
  size_t TilesNeeded(size_t b, size_t t) const {
    if (b == 0) return 0;
    return std::min(tiles_.TilesNeededAbove(b, t) + 1, Tiles(b - 1));
  }

  // Whether tile t of block b may start, by what is known of the block above (`above_done`, its
  // tiles seen done, read again when it does not tell).
  bool Ready(size_t b, size_t t, size_t& above_done) const {
    const size_t needed = TilesNeeded(b, t);
    if (above_done < needed) above_done = Done(b - 1);
    return above_done >= needed;
  }

  // Takes the next tile of block b if the block still stands as `word` says (not taken); false
  // when the other thread took it first.
  bool Claim(size_t b, size_t word) {
    return progress_[b].word.compare_exchange_strong(word, word | kBusy, std::memory_order_acquire,
                                                     std::memory_order_relaxed);
  }

  // Sums the claimed block b from tile t on while its next tile may start; then lets it go. Each
  // tile done is told at once, and the block kept by the same store: letting it go and taking it
  // back would be one more write to a line that the other thread reads.
  void SumTiles(size_t b, size_t t, size_t& above_done, uint64_t& undefined) {
    for (;;) {
      SumTile(b, t, undefined);
      ++t;
      const bool keep = t < Tiles(b) && Ready(b, t, above_done);
      progress_[b].word.store(2 * t + (keep ? kBusy : 0), std::memory_order_release);
      if (!keep) return;
    }
  }

  // Sums tile t of block b, which this thread holds.
  void SumTile(size_t b, size_t t, uint64_t& undefined) {
    const RepulsionBlock& block = tiles_.Blocks()[b];
    RowSums* rows = rows_ + RowsAt(tiles_, b) - block.first_row;
    if (t == 0) std::fill(rows + block.first_row, rows + block.first_row + block.rows, RowSums{});
    const TileRows concerned = tiles_.Rows(b, t);
    for (size_t i = concerned.begin; i < concerned.end; ++i) {
      RowSums& row = rows[i];
      const ColumnRange columns = tiles_.Columns(b, i, t);
      if (columns.begin < columns.end) {
        SumBlocks<kSpatial>(a_, i, columns.begin, columns.end, row);
      }
      if (i < concerned.ending) {
        FinishRow<kSpatial>(a_, i, columns.end, row);
        undefined += row.undefined;
      }
    }
  }

  const Arrays a_;
  const RepulsionTiles& tiles_;
  const size_t blocks_;
  RowSums* const rows_;
  BlockProgress* const progress_;
  alignas(64) uint64_t undefined_first_ = 0;
  alignas(64) uint64_t undefined_second_ = 0;
};

}  // namespace

struct RepulsionLoop::Shared {
  RepulsionTiles tiles;
  std::vector<RowSums> rows;
  std::unique_ptr<BlockProgress[]> progress;
  size_t progress_size = 0;

  template <bool kSpatial>
  uint64_t Sum(const Arrays& a, HelperThread& helper) {
    tiles.Cut(a.n);
    const size_t rows_needed = SharedTiles<kSpatial>::RowsNeeded(tiles);
    if (rows.size() < rows_needed) rows.resize(rows_needed);
    const size_t blocks = tiles.Blocks().size();
    if (progress_size < blocks) {
      progress = std::make_unique<BlockProgress[]>(blocks);
      progress_size = blocks;
    }
    SharedTiles<kSpatial> both(a, tiles, rows.data(), progress.get());
    helper.Start(&SharedTiles<kSpatial>::RunSecond, &both);
    both.RunFirst();
    helper.Finish();
    return both.Undefined();
  }
};

RepulsionLoop::RepulsionLoop() = default;
RepulsionLoop::~RepulsionLoop() = default;

uint64_t RepulsionLoop::Sum(size_t n, const double* x, const double* y, const double* z,
                            bool spatial, double* sx, double* sy, double* sz,
                            HelperThread* helper) {
  for (size_t i = 0; i < n; ++i) sx[i] = sy[i] = sz[i] = 0.0;
  const Arrays a{n, x, y, z, sx, sy, sz};
  uint64_t undefined = 0;
  if (!helper || n < kRepulsionTwoThreadsFrom) {
    undefined = spatial ? SumAllRows<true>(a) : SumAllRows<false>(a);
  } else {
    if (!shared_) shared_ = std::make_unique<Shared>();
    undefined = spatial ? shared_->Sum<true>(a, *helper) : shared_->Sum<false>(a, *helper);
  }
  // Every undefined unordered pair stands for two ordered ones.
  return 2 * undefined;
}

uint64_t SumRepulsion(size_t n, const double* x, const double* y, const double* z, bool spatial,
                      double* sx, double* sy, double* sz, HelperThread* helper) {
  RepulsionLoop loop;
  return loop.Sum(n, x, y, z, spatial, sx, sy, sz, helper);
}

}  // namespace tamble
