/*
 * Finds straight lines of free glyphs on the board and picks the target and an optional second
 * group from them. NewTarget goes through PickTargets and FindGroups, which extends each seed with
 * Grow. FindTargetGroups runs the same search on a reduced grid of found glyphs plus the current
 * target. The in-target mark on the glyphs serves both as scratch during a search and as the final
 * result, so callers clear it after searching and then mark what they keep.
 */
#include "match3/Match3Rules.h"

#include <algorithm>

#include "core/CollectionExtensions.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace game {

namespace {

int RealtimeMilliseconds() { return static_cast<int>(engine::Time::realtimeSinceStartupAsDouble() * 1000.0); }

Match3Rules::Clock g_clock = &RealtimeMilliseconds;

// Compares addresses, so only the very same glyph object matches; an unset group contains nothing.
bool Contains(const std::optional<Match3Group>& group, const Match3Glyph& glyph) {
  return group && std::find(group->begin(), group->end(), &glyph) != group->end();
}

}  // namespace

// Null restores the real-time clock. The clock is shared by all instances.
void Match3Rules::SetClock(Clock clock) { g_clock = clock ? clock : &RealtimeMilliseconds; }
int Match3Rules::Now() { return g_clock(); }

Match3Rules::Match3Rules(const Match3GlyphGrid& grid) : cells_(grid.cells()) {}

// Tries each free cell as a seed, in both orientations in random order, and keeps the first line
// that reaches kGroupSize. Results may overlap, and the same cells can come back from several
// seeds.
Match3Groups Match3Rules::FindGroups(const Match3CellArray& cells) {
  Match3Groups result;
  for (int r = 0; r < cells.rows(); ++r) {
    for (int c = 0; c < cells.columns(); ++c) {
      Match3Glyph* seed = cells.at(r, c);
      if (!seed) continue;
      seed->SetInTarget(false);
      if (!seed->IsFree()) continue;

      std::vector<int> orientations = {0, 1};
      CollectionExtensions::Shuffle(&orientations);
      Match3Group group;
      for (int orientation : orientations) {
        // Marks from an earlier attempt would make Grow skip cells that are available again.
        ClearInTarget(cells);
        group.assign(1, seed);
        seed->SetInTarget(true);
        int failures = 0;
        while (static_cast<int>(group.size()) < kGroupSize && failures < kGrowAttempts) {
          if (Match3Glyph* next = Grow(cells, group, orientation)) group.push_back(next);
          else ++failures;
        }
        if (static_cast<int>(group.size()) == kGroupSize) break;
      }
      if (static_cast<int>(group.size()) == kGroupSize) {
        // Later seeds may use these cells again.
        for (Match3Glyph* g : group) g->SetInTarget(false);
        result.push_back(std::move(group));
      }
    }
  }
  return result;
}

// Adds one neighbour along a row (orientation 0) or a column (otherwise), so the group stays an
// unbroken line. Members are tried in joining order, and null means that none has a usable
// neighbour.
Match3Glyph* Match3Rules::Grow(const Match3CellArray& cells, const Match3Group& group, int orientation) {
  std::vector<Match3Glyph*> candidates;
  for (const Match3Glyph* member : group) {
    const Match3CellCoord at = member->coord();
    candidates.clear();
    auto consider = [&](int row, int column) {
      Match3Glyph* g = cells.at(row, column);
      // The mark stops a cell from joining the same group twice.
      if (g && !g->IsInTarget() && g->IsFree()) candidates.push_back(g);
    };
    if (orientation == 0) {
      if (at.column + 1 < cells.columns()) consider(at.row, at.column + 1);
      if (at.column - 1 >= 0) consider(at.row, at.column - 1);
    } else {
      if (at.row + 1 < cells.rows()) consider(at.row + 1, at.column);
      if (at.row - 1 >= 0) consider(at.row - 1, at.column);
    }
    if (candidates.empty()) continue;
    CollectionExtensions::Shuffle(&candidates);
    candidates.front()->SetInTarget(true);
    return candidates.front();
  }
  return nullptr;
}

Match3Rules::Picked Match3Rules::PickTargets(const Match3CellArray& cells) {
  Match3Groups groups = FindGroups(cells);
  // A seed that failed last leaves its scratch marks behind; only the target may stay marked.
  ClearInTarget(cells);
  if (groups.empty()) return {};
  engine::SystemRandom generator(Now());
  Picked picked;
  const auto firstAt = groups.begin() + generator.Next(0, static_cast<int>(groups.size()));
  picked.first = *firstAt;
  // Removed so that the second draw cannot return the same entry. With 3 groups, the first draw
  // picks index 0 to 2 and the second picks from the remaining 2.
  groups.erase(firstAt);
  if (!groups.empty()) picked.second = groups[static_cast<size_t>(generator.Next(0, static_cast<int>(groups.size())))];
  for (Match3Glyph* g : *picked.first) g->SetInTarget(true);
  return picked;
}

const std::optional<Match3Group>& Match3Rules::NewTarget() {
  Picked picked = PickTargets(cells_);
  firstGroup_ = std::move(picked.first);
  const float v = engine::Random::value();
  // With a chance of 0.7, a draw of 0.65 keeps the second group and 0.71 drops it. Either way the
  // previous target's second group is replaced.
  if (v <= secondGroupChance_) secondGroup_ = std::move(picked.second);
  else secondGroup_.reset();
  return firstGroup_;
}

bool Match3Rules::IsInFirst(const Match3Glyph& glyph) const { return Contains(firstGroup_, glyph); }
bool Match3Rules::IsInSecond(const Match3Glyph& glyph) const { return Contains(secondGroup_, glyph); }

Match3CellArray Match3Rules::BuildFoundGrid(const Match3Group& first) const {
  Match3CellArray found(cells_.rows(), cells_.columns());
  for (int r = 0; r < cells_.rows(); ++r) {
    for (int c = 0; c < cells_.columns(); ++c) {
      Match3Glyph* g = cells_.at(r, c);
      if (!g || !g->IsFound()) continue;
      // FindGroups accepts only free glyphs. This changes the board's own glyph, which stays free
      // afterwards.
      g->SetFree(true);
      // Each glyph goes to its own coordinates because Grow finds neighbours through coord().
      // Cells left empty break a line.
      found.Put(g->coord().row, g->coord().column, g);
    }
  }
  for (Match3Glyph* g : first) found.Put(g->coord().row, g->coord().column, g);
  return found;
}

// None means there is no current target, while an empty list means that no line could be formed;
// Match3RoundCounter::SetTargets raises Failed for both.
std::optional<Match3Groups> Match3Rules::FindTargetGroups() {
  if (!firstGroup_ || firstGroup_->empty()) return std::nullopt;
  const Match3CellArray found = BuildFoundGrid(*firstGroup_);
  Match3Groups groups = FindGroups(found);
  // Only the cells of the returned groups stay marked, whatever the search left behind.
  ClearInTarget(cells_);
  for (const Match3Group& group : groups)
    for (Match3Glyph* g : group) g->SetInTarget(true);
  return groups;
}

void Match3Rules::ClearInTarget(const Match3CellArray& cells) {
  for (int r = 0; r < cells.rows(); ++r)
    for (int c = 0; c < cells.columns(); ++c)
      if (Match3Glyph* g = cells.at(r, c)) g->SetInTarget(false);
}

}  // namespace game
