// The tiles of the repulsion loop: every pair summed once, each row in whole blocks of its own lanes
// and left to right, and every column reached by its rows top to bottom in any order the threads
// may take the tiles in (each block's tiles in turn, each waiting for the tiles above it names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/RepulsionTiles.h"

namespace tamble {
namespace {

constexpr size_t kLanes = RepulsionTiles::kLanes;

// For one row: the tile in which it reaches each column after it. Its last columns, after its last
// whole block, are reached when the row ends, in its last tile.
std::vector<size_t> TileOfColumn(const RepulsionTiles& tiles, size_t b, size_t row,
                                 std::string& fault) {
  const size_t n = tiles.Balls();
  const RepulsionBlock& block = tiles.Blocks()[b];
  std::vector<size_t> tile(n, SIZE_MAX);
  size_t next = row + 1;
  for (size_t t = 0; t < block.tiles; ++t) {
    const ColumnRange c = tiles.Columns(b, row, t);
    if (c.begin != next || c.end < c.begin || (c.end - c.begin) % kLanes != 0) {
      fault = "row " + std::to_string(row) + " tile " + std::to_string(t) + ": [" +
              std::to_string(c.begin) + ", " + std::to_string(c.end) + ") after " +
              std::to_string(next);
      return tile;
    }
    for (size_t j = c.begin; j < c.end; ++j) tile[j] = t;
    next = c.end;
  }
  if (next != tiles.BlocksEnd(row)) fault = "row " + std::to_string(row) + " stops short";
  const size_t last = tiles.LastTile(b, row);
  if (last >= block.tiles ||
      (last + 1 < block.tiles && tiles.Columns(b, row, last + 1).begin != tiles.BlocksEnd(row))) {
    fault = "row " + std::to_string(row) + " ends in tile " + std::to_string(last);
  }
  for (size_t j = next; j < n; ++j) tile[j] = last;
  // The tiles name the rows that have columns there or end there, and no other.
  for (size_t t = 0; t < block.tiles && fault.empty(); ++t) {
    const TileRows rows = tiles.Rows(b, t);
    const ColumnRange c = tiles.Columns(b, row, t);
    const bool concerned = c.begin < c.end || t == last;
    if (concerned != (row >= rows.begin && row < rows.end) ||
        (t == last) != (row >= rows.begin && row < rows.ending)) {
      fault = "row " + std::to_string(row) + " misplaced in the rows of tile " + std::to_string(t);
    }
  }
  return tile;
}

// Empty when the cut of n balls is sound, else the first fault found.
std::string Fault(size_t n) {
  RepulsionTiles tiles;
  tiles.Cut(n);
  const auto& blocks = tiles.Blocks();
  std::string fault;
  size_t row = 0;
  std::vector<size_t> above;  // the row above: its tile for each column
  for (size_t b = 0; b < blocks.size(); ++b) {
    const RepulsionBlock& block = blocks[b];
    if (block.first_row != row || block.rows == 0 || block.tiles == 0) {
      return "block " + std::to_string(b) + " does not follow the one before";
    }
    for (size_t t = 0; t + 1 < block.tiles; ++t) {
      if (tiles.TilesNeededAbove(b, t) > tiles.TilesNeededAbove(b, t + 1)) {
        return "block " + std::to_string(b) + " needs less above for a later tile";
      }
    }
    for (; row < block.first_row + block.rows; ++row) {
      std::vector<size_t> here = TileOfColumn(tiles, b, row, fault);
      if (!fault.empty()) return fault;
      // Each column this row reaches was reached by the row above first: in an earlier or the
      // same tile of one block (whose rows go in order), or in a tile of the block above that
      // this row's tile waits for. Its own column too, which takes the row's total as it ends.
      if (row > 0) here[row] = tiles.LastTile(b, row);
      for (size_t j = row; row > 0 && j < n; ++j) {
        const bool first_of_block = row == block.first_row;
        const bool in_order =
            first_of_block ? tiles.TilesNeededAbove(b, here[j]) > above[j] : here[j] >= above[j];
        if (!in_order) {
          return "column " + std::to_string(j) + ": row " + std::to_string(row) + " in tile " +
                 std::to_string(here[j]) + " may come before row " + std::to_string(row - 1) +
                 " in tile " + std::to_string(above[j]);
        }
      }
      above = here;
    }
  }
  if (row != n) return "the blocks cover " + std::to_string(row) + " rows";
  return "";
}

TEST(RepulsionTiles, EveryPairOnceEachRowInOrderEachColumnTopToBottom) {
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 200; ++n) sizes.push_back(n);
  for (size_t n : {255, 256, 257, 511, 512, 513, 767, 768, 1000, 2053, 3000, 4099}) {
    sizes.push_back(n);
  }
  for (size_t n : sizes) ASSERT_EQ(Fault(n), "") << n << " balls";
}

// The cut is meant for two threads meeting seldom: a large structure gets several tiles in a row
// and blocks of many rows, and the second block can begin after a short stretch of the first.
TEST(RepulsionTiles, LargeStructuresGetWideTilesAndHighBlocks) {
  RepulsionTiles tiles;
  tiles.Cut(3000);
  const auto& blocks = tiles.Blocks();
  ASSERT_GT(blocks.size(), 2u);
  EXPECT_GE(blocks[0].tiles, 8u);
  EXPECT_GE(tiles.StripWidth(blocks[0].first_strip), 128u);
  EXPECT_LE(tiles.TilesNeededAbove(1, 0), 2u);
  size_t highest = 0;
  for (const RepulsionBlock& block : blocks) highest = std::max(highest, block.rows);
  EXPECT_GE(highest, 48u);
  // Cutting again for fewer balls starts afresh.
  tiles.Cut(10);
  EXPECT_EQ(tiles.Blocks().back().first_row + tiles.Blocks().back().rows, 10u);
}

}  // namespace
}  // namespace tamble
