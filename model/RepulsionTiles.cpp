#include "model/RepulsionTiles.h"

#include <algorithm>

namespace tamble {

namespace {

constexpr size_t kLanes = RepulsionTiles::kLanes;
constexpr size_t kSlant = kLanes - 1;  // columns a strip's edge moves left from a row to the next
// About this many strips across the shortest row they cross: enough that a block can begin as soon
// as the one above has done a small part of its rows, few enough that each row's part of a tile is
// long against the cost of calling the loop. So strips narrow towards the end, where rows are
// short.
constexpr size_t kStripsPerRow = 8;
constexpr size_t kMinStripWidth = 64;
constexpr size_t kMaxStripWidth = 1024;
// Block heights: the first block is short, so that the second thread can begin within a few rows
// of the start, and each may be twice as high as the one before, up to kMaxBlockRows. A block
// begins some strips to the right of the one above (its rows begin further right, by kLanes
// columns a row, in sheared terms), a lag that grows with the height; so a block is at most a
// 48th as high as its rows are long, which keeps the lag short against the block's rows where rows
// are short, and the two threads still overlap there.
constexpr size_t kFirstBlockRows = 8;
constexpr size_t kMaxBlockRows = 64;
constexpr size_t kRowsPerBlockRow = 48;

size_t RoundUpToLanes(size_t columns) { return (columns + kLanes - 1) / kLanes * kLanes; }

}  // namespace

void RepulsionTiles::Cut(size_t n) {
  if (n == n_ && !edges_.empty()) return;
  n_ = n;
  // Strips are edged on sheared positions u = column + kSlant * row: row i lies on
  // [kLanes * i + 1, n + kSlant * i), so a row at u is at least n - u / kLanes columns long.
  edges_.clear();
  for (size_t u = 1;;) {
    edges_.push_back(u);
    if (u >= kLanes * n) break;
    const size_t shortest = n - std::min(n, u / kLanes);
    u += std::clamp(RoundUpToLanes(shortest / kStripsPerRow), kMinStripWidth, kMaxStripWidth);
  }
  blocks_.clear();
  size_t rows = kFirstBlockRows;
  for (size_t first = 0; first < n;) {
    RepulsionBlock block;
    block.first_row = first;
    block.rows = std::min({rows, std::max(kLanes, (n - first) / kRowsPerBlockRow), n - first});
    block.first_strip = StripOf(kLanes * first + 1);
    block.tiles = RowEndStrip(first + block.rows - 1) - block.first_strip + 1;
    blocks_.push_back(block);
    first += block.rows;
    rows = std::min(2 * rows, kMaxBlockRows);
  }
}

size_t RepulsionTiles::StripOf(size_t u) const {
  return static_cast<size_t>(std::upper_bound(edges_.begin(), edges_.end(), u) - edges_.begin()) -
         1;
}

size_t RepulsionTiles::RowEndStrip(size_t i) const {
  const size_t last_column = std::max(BlocksEnd(i) - 1, i + 1);
  return StripOf(last_column + kSlant * i);
}

size_t RepulsionTiles::FirstEndingFrom(size_t begin, size_t end, size_t strip) const {
  while (begin < end) {
    const size_t middle = begin + (end - begin) / 2;
    if (RowEndStrip(middle) < strip) {
      begin = middle + 1;
    } else {
      end = middle;
    }
  }
  return begin;
}

TileRows RepulsionTiles::Rows(size_t b, size_t t) const {
  const RepulsionBlock& block = blocks_[b];
  const size_t strip = block.first_strip + t;
  const size_t block_end = block.first_row + block.rows;
  TileRows rows;
  // Row i begins at u = kLanes * i + 1: the rows that have begun before the strip's right edge.
  rows.end = std::min(block_end, (edges_[strip + 1] - 1) / kLanes);
  rows.begin = FirstEndingFrom(block.first_row, rows.end, strip);
  rows.ending = FirstEndingFrom(rows.begin, rows.end, strip + 1);
  return rows;
}

ColumnRange RepulsionTiles::Columns(size_t b, size_t row, size_t t) const {
  const size_t strip = blocks_[b].first_strip + t;
  const size_t row_begin = row + 1;
  const size_t row_end = BlocksEnd(row);
  // Where the strip's edge at sheared position `u` lies on this row, within the row's blocks.
  const auto edge = [&](size_t u) {
    const size_t shift = kSlant * row;
    return std::clamp(u > shift ? u - shift : 0, row_begin, row_end);
  };
  ColumnRange range;
  range.begin = edge(edges_[strip]);
  range.end = edge(edges_[strip + 1]);
  return range;
}

size_t RepulsionTiles::TilesNeededAbove(size_t b, size_t t) const {
  if (b == 0) return 0;
  const RepulsionBlock& above = blocks_[b - 1];
  const size_t strip = blocks_[b].first_strip + t;
  return std::min(strip - above.first_strip + 1, above.tiles);
}

}  // namespace tamble
