#pragma once
// The board's rules: finds the target groups (three Free cells in one row or one column), picks the
// target and an optional decoy group, and after a reshuffle the groups the player must complete.
#include <optional>

#include "match3/IMatch3Checker.h"
#include "match3/Match3GlyphGrid.h"

namespace game {

class Match3Rules {
 public:
  static constexpr int kGroupSize = 3;
  static constexpr int kGrowAttempts = 5;

  // Milliseconds since start; seeds the generator that picks among the groups found.
  using Clock = int (*)();
  // Null restores the default: the engine's realtime clock (simulated, so runs repeat).
  static void SetClock(Clock clock);
  static int Now();

  // Works on the grid's own cells; the grid must outlive the rules.
  explicit Match3Rules(const Match3GlyphGrid& grid);

  // A new target and maybe a decoy; afterwards exactly the target's cells are InTarget.
  const std::optional<Match3Group>& NewTarget();
  bool IsInFirst(const Match3Glyph& glyph) const;
  bool IsInSecond(const Match3Glyph& glyph) const;
  // After a reshuffle: the groups that join Found cells and the current target; none without a
  // target. Exactly the cells of the returned groups are InTarget afterwards.
  std::optional<Match3Groups> FindTargetGroups();
  void SetSecondGroupChance(float chance) { secondGroupChance_ = chance; }

  const std::optional<Match3Group>& firstGroup() const { return firstGroup_; }
  const std::optional<Match3Group>& secondGroup() const { return secondGroup_; }

  // Every group of three Free cells in one line, at most one per seed cell in row-major order;
  // positions without a glyph are passed over. Draws from the shared generator.
  static Match3Groups FindGroups(const Match3CellArray& cells);
  // The next cell of the group along the orientation (0 along the row, 1 along the column), marked
  // InTarget; null when no member has a Free, unmarked neighbour that way.
  static Match3Glyph* Grow(const Match3CellArray& cells, const Match3Group& group, int orientation);
  static void ClearInTarget(const Match3CellArray& cells);

 private:
  struct Picked {
    std::optional<Match3Group> first;
    std::optional<Match3Group> second;
  };
  Picked PickTargets(const Match3CellArray& cells);
  Match3CellArray BuildFoundGrid(const Match3Group& first) const;

  const Match3CellArray& cells_;
  std::optional<Match3Group> firstGroup_;
  std::optional<Match3Group> secondGroup_;
  float secondGroupChance_ = 0.f;
};

}  // namespace game
