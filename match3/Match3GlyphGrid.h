#pragma once
// The board's cells: a grid of glyphs it owns, and the [row, column] array of glyph pointers the search
// runs over (which may also be sparse, holding only some glyphs).
#include <vector>

#include "match3/Match3Glyph.h"

namespace game {

// Positions without a glyph hold null.
class Match3CellArray {
 public:
  Match3CellArray(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Null outside the array or where no glyph was put.
  Match3Glyph* at(int row, int column) const;
  // Ignored outside the array.
  void Put(int row, int column, Match3Glyph* glyph);

 private:
  int rows_;
  int columns_;
  std::vector<Match3Glyph*> cells_;
};

class Match3GlyphGrid {
 public:
  static constexpr int kRows = 4;
  static constexpr int kColumns = 6;
  static constexpr Match3CellCoord kDefaultFocus{3, 0};

  // Every cell Free at its coordinate, row-major; cell (3, 0) also takes the default focus when it exists.
  explicit Match3GlyphGrid(int rows = kRows, int columns = kColumns);
  Match3GlyphGrid(const Match3GlyphGrid&) = delete;
  Match3GlyphGrid& operator=(const Match3GlyphGrid&) = delete;

  int rows() const { return cells_.rows(); }
  int columns() const { return cells_.columns(); }
  // The glyphs stay where they are for the grid's life.
  const Match3CellArray& cells() const { return cells_; }
  Match3Glyph& at(int row, int column) { return *cells_.at(row, column); }
  const Match3Glyph& at(int row, int column) const { return *cells_.at(row, column); }

  // ResetFlags on every cell, row-major.
  void ResetAll();

 private:
  std::vector<Match3Glyph> glyphs_;
  Match3CellArray cells_;
};

}  // namespace game
