#pragma once
// One cell of the decoding board: its coordinate and its flags.
#include <string>

namespace game {

struct Match3CellCoord {
  int row = 0;
  int column = 0;
  friend bool operator==(const Match3CellCoord&, const Match3CellCoord&) = default;
  // "(row, column)", for display and logs.
  std::string ToString() const;
};

// Bits of a glyph's flags.
struct Match3GlyphFlags {
  enum : int {
    Free = 1,          // may join a target search; cleared by a wrong pick
    InTarget = 2,      // member of a current target group (also the search's scratch mark)
    Found = 4,         // picked correctly
    Locked = 8,        // already picked; ignored by clicks, reshuffles and animations
    DefaultFocus = 16  // takes the keyboard and gamepad focus when a target is shown
  };
};

class Match3Glyph {
 public:
  const Match3CellCoord& coord() const { return coord_; }
  int flags() const { return flags_; }

  // Stores the coordinate and sets Free.
  void SetCoord(Match3CellCoord coord) {
    coord_ = coord;
    flags_ |= Match3GlyphFlags::Free;
  }
  void SetFree(bool on) { SetFlags(Match3GlyphFlags::Free, on); }
  void SetInTarget(bool on) { SetFlags(Match3GlyphFlags::InTarget, on); }
  void Lock() { flags_ |= Match3GlyphFlags::Locked; }
  void MarkFound() { flags_ |= Match3GlyphFlags::Found; }
  void MarkDefaultFocus() { flags_ |= Match3GlyphFlags::DefaultFocus; }

  bool IsFree() const { return Has(Match3GlyphFlags::Free); }
  bool IsInTarget() const { return Has(Match3GlyphFlags::InTarget); }
  bool IsFound() const { return Has(Match3GlyphFlags::Found); }
  bool IsLocked() const { return Has(Match3GlyphFlags::Locked); }
  bool IsDefaultFocus() const { return Has(Match3GlyphFlags::DefaultFocus); }

  // Clears InTarget, Found and Locked and sets Free; DefaultFocus and higher bits stay.
  void ResetFlags() {
    flags_ &= ~(Match3GlyphFlags::InTarget | Match3GlyphFlags::Found | Match3GlyphFlags::Locked);
    flags_ |= Match3GlyphFlags::Free;
  }
  void SetFlags(int mask, bool on) { flags_ = on ? (flags_ | mask) : (flags_ & ~mask); }

 private:
  bool Has(int bit) const { return (flags_ & bit) != 0; }

  Match3CellCoord coord_;
  int flags_ = 0;
};

}  // namespace game
