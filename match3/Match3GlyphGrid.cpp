/*
 * Builds the board's storage as one row-major block of glyphs with a bounds-checked array of
 * pointers laid over it. The pointers aim into the block, so it gets its full size before the
 * first address is taken and must not be resized afterwards.
 */
#include "match3/Match3GlyphGrid.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

std::string Match3CellCoord::ToString() const { return fmt::format("({}, {})", row, column); }

// Negative sizes count as zero, giving an empty array in which at() finds nothing.
Match3CellArray::Match3CellArray(int rows, int columns)
    : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)), cells_(static_cast<size_t>(rows_ * columns_), nullptr) {}

Match3Glyph* Match3CellArray::at(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return cells_[static_cast<size_t>(row * columns_ + column)];
}

void Match3CellArray::Put(int row, int column, Match3Glyph* glyph) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  cells_[static_cast<size_t>(row * columns_ + column)] = glyph;
}

Match3GlyphGrid::Match3GlyphGrid(int rows, int columns) : cells_(rows, columns) {
  glyphs_.resize(static_cast<size_t>(cells_.rows() * cells_.columns()));
  for (int r = 0; r < cells_.rows(); ++r) {
    for (int c = 0; c < cells_.columns(); ++c) {
      Match3Glyph* glyph = &glyphs_[static_cast<size_t>(r * cells_.columns() + c)];
      glyph->SetCoord({r, c});
      cells_.Put(r, c, glyph);
    }
  }
  // A grid of three rows or fewer has no cell (3, 0), so the lookup returns null and no glyph is
  // marked.
  if (Match3Glyph* focus = cells_.at(kDefaultFocus.row, kDefaultFocus.column)) focus->MarkDefaultFocus();
}

void Match3GlyphGrid::ResetAll() {
  for (Match3Glyph& glyph : glyphs_) glyph.ResetFlags();
}

}  // namespace game
