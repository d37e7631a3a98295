// How the repulsion loop's pairs are cut into tiles that two threads can share without changing any
// sum. Row i pairs ball i with every later ball (columns i + 1 .. n - 1) and gathers its own push in
// kLanes partial sums, column i + 1 + m going to lane m mod kLanes while whole blocks of lanes
// remain; each column's sum takes its pushes row by row. So every row must go through its columns
// left to right, in whole blocks of its own lanes, and every column must be reached by its rows
// top to bottom.
//
// The rows are cut into bands of consecutive rows (blocks); the columns into slanted strips. Strip k
// holds the columns j of row i with j + (kLanes - 1) * i in [edge k, edge k + 1), edges that are 1
// more than a multiple of kLanes: on each row the strip's edges lie on the row's own lane grid (the
// grid moves right by one column from a row to the next, the edges move left by kLanes - 1), and a
// column lies in the same or a later strip for each row further down. A tile is one block's part of one strip. One thread sums
// a whole tile, every row of the block across the strip, rows in order; a block's tiles go left to
// right. So the rows of a block reach each column in order, and the tile of a block in strip k may
// start once the block above has done its tiles up to strip k (TilesNeededAbove).
//
// Blocks are many rows high and strips many columns wide, so that the threads meet seldom: one
// core sees another's writes only after a time worth hundreds of pairs.
#pragma once

#include <cstddef>
#include <vector>

namespace tamble {

// The end of row i's whole blocks of lanes in a loop over n balls: the fewer than kLanes columns
// after it go into the row's first lane as the row ends.
constexpr size_t RowBlocksEnd(size_t n, size_t i, size_t lanes) {
  return i + 1 + (n - i - 1) / lanes * lanes;
}

// A band of consecutive rows and the strips that cross it.
struct RepulsionBlock {
  size_t first_row = 0;
  size_t rows = 0;
  size_t first_strip = 0;  // the strip of the block's first tile
  size_t tiles = 0;        // strips first_strip .. first_strip + tiles - 1; at least 1
};

// The columns a row sums in one tile: [begin, end).
struct ColumnRange {
  size_t begin = 0;
  size_t end = 0;
};

// The rows of a block that have columns in one tile or end in it: [begin, end), of which those
// before `ending` end there.
struct TileRows {
  size_t begin = 0;
  size_t ending = 0;
  size_t end = 0;
};

class RepulsionTiles {
 public:
  static constexpr size_t kLanes = 8;

  // Cuts the loop over n balls; keeps its memory for the next cut, and its cut while n stays.
  void Cut(size_t n);

  size_t Balls() const { return n_; }
  // Columns of strip k on each row it crosses whole.
  size_t StripWidth(size_t k) const { return edges_[k + 1] - edges_[k]; }
  const std::vector<RepulsionBlock>& Blocks() const { return blocks_; }

  // The rows of block b that tile t concerns. A row ends in its last tile: the fewer than kLanes
  // columns after its last whole block go into its first lane there, and its total into its own
  // ball's sums.
  TileRows Rows(size_t b, size_t t) const;
  // The columns that `row` of block b sums in tile t: whole blocks of the row's lanes, possibly
  // none.
  ColumnRange Columns(size_t b, size_t row, size_t t) const;
  // The tile of block b in which `row` ends.
  size_t LastTile(size_t b, size_t row) const { return RowEndStrip(row) - blocks_[b].first_strip; }

  // How many tiles of block b - 1 (counted from its first) must be done before tile t of block b
  // starts; 0 for the first block.
  size_t TilesNeededAbove(size_t b, size_t t) const;

  // The end of row i's whole blocks of lanes.
  size_t BlocksEnd(size_t i) const { return RowBlocksEnd(n_, i, kLanes); }

 private:
  // The strip holding the sheared position u = column + (kLanes - 1) * row (u >= 1).
  size_t StripOf(size_t u) const;
  // The strip in which row i ends: the one holding its last whole block's end. It never falls from
  // a row to the next.
  size_t RowEndStrip(size_t i) const;
  // The first of the rows [begin, end) that ends in `strip` or later, or end.
  size_t FirstEndingFrom(size_t begin, size_t end, size_t strip) const;

  size_t n_ = 0;
  std::vector<size_t> edges_;  // the strips' left edges on sheared positions, and the last's right
  std::vector<RepulsionBlock> blocks_;
};

}  // namespace tamble
