// The decoding board's rules on fixed seeds: the group search, the target and decoy choice, the picks'
// checker and the round counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/SceneUtility.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "match3/Match3GlyphGrid.h"
#include "match3/Match3RoundCounter.h"
#include "match3/Match3Rules.h"
#include "match3/Match3SelectionChecker.h"

namespace game {
namespace {

using Cell = std::pair<int, int>;

// Stands in for the realtime clock, so the choice among the groups does not vary with the time of
// the run.
int FixedClock() { return 1234; }

// The set drops the order and any repeated cell, so a group that holds a cell twice gives fewer
// than three; IsLine relies on that. Members must not be null.
std::set<Cell> CellsOf(const Match3Group& group) {
  std::set<Cell> out;
  for (const Match3Glyph* g : group) out.insert({g->coord().row, g->coord().column});
  return out;
}

// Three distinct cells next to each other in one row or one column.
bool IsLine(const Match3Group& group) {
  if (group.size() != 3) return false;
  const std::set<Cell> cells = CellsOf(group);
  if (cells.size() != 3) return false;
  // The set is sorted by row, then column, so these are the two ends. Cells (2,1), (2,2), (2,3)
  // span 3 - 1 = 2 and pass; with (2,4) as the last the span is 3 and they fail. Three distinct
  // cells with a span of 2 leave no gap.
  const Cell first = *cells.begin(), last = *cells.rbegin();
  const bool row = std::all_of(cells.begin(), cells.end(), [&](const Cell& c) { return c.first == first.first; });
  const bool column = std::all_of(cells.begin(), cells.end(), [&](const Cell& c) { return c.second == first.second; });
  return (row && last.second - first.second == 2) || (column && last.first - first.first == 2);
}

// Reads the marks from the whole grid instead of from a group, so a stray mark anywhere makes a
// comparison with the expected cells fail.
std::set<Cell> MarkedCells(const Match3GlyphGrid& grid) {
  std::set<Cell> out;
  for (int r = 0; r < grid.rows(); ++r)
    for (int c = 0; c < grid.columns(); ++c)
      if (grid.at(r, c).IsInTarget()) out.insert({r, c});
  return out;
}

class Match3BoardTest : public ::testing::Test {
 protected:
  // Tests that need another seed call Seed again before they build their grid.
  Match3BoardTest() { Seed(1); }
  // The clock is static in Match3Rules and would otherwise stay installed for later tests.
  ~Match3BoardTest() override { Match3Rules::SetClock(nullptr); }

  // The shared generator (search shuffles), the engine's (decoy draw) and the picking clock.
  static void Seed(int seed) {
    SceneUtility::ReseedSharedRandom(seed);
    engine::Random::InitState(seed);
    Match3Rules::SetClock(&FixedClock);
  }
  // Only the given cells stay Free.
  static void KeepFree(Match3GlyphGrid& grid, const std::set<Cell>& free) {
    for (int r = 0; r < grid.rows(); ++r)
      for (int c = 0; c < grid.columns(); ++c) grid.at(r, c).SetFree(free.count({r, c}) > 0);
  }

  // As a member it is built before the constructor body calls Seed and destroyed after the
  // destructor body has restored the clock.
  engine::test::TestWorld world;
};

// The grid has 4 rows of 6 cells, and with all of them Free every cell can grow a group. Group i
// belongs to the cell at row i / 6, column i % 6: group 14 must hold (2, 2).
TEST_F(Match3BoardTest, AFreshGridHasOneLineGroupPerCellInSeedOrder) {
  int rowGroups = 0, columnGroups = 0;
  for (int seed : {1, 2, 3, 7, 42}) {
    Seed(seed);
    Match3GlyphGrid grid;
    const Match3Groups groups = Match3Rules::FindGroups(grid.cells());
    // An assertion that ends the test, because the loop below indexes 24 groups.
    ASSERT_EQ(groups.size(), 24u) << "seed " << seed;
    for (int i = 0; i < 24; ++i) {
      const Match3Group& g = groups[static_cast<size_t>(i)];
      EXPECT_TRUE(IsLine(g)) << "seed " << seed << " group " << i;
      EXPECT_TRUE(CellsOf(g).count({i / 6, i % 6})) << "group " << i << " holds its seed";
      const std::set<Cell> cells = CellsOf(g);
      (cells.begin()->first == cells.rbegin()->first ? rowGroups : columnGroups)++;
    }
    EXPECT_TRUE(MarkedCells(grid).empty()) << "the search leaves no mark on a fresh grid";
  }
  // Both orientations have to turn up somewhere among the 120 groups of the five seeds; a single
  // seed need not show both.
  EXPECT_GT(rowGroups, 0);
  EXPECT_GT(columnGroups, 0);
}

TEST_F(Match3BoardTest, TheDefaultFocusSitsOnTheFourthRowsFirstCellAndSurvivesAReset) {
  Match3GlyphGrid grid;
  for (int r = 0; r < grid.rows(); ++r)
    for (int c = 0; c < grid.columns(); ++c) EXPECT_EQ(grid.at(r, c).IsDefaultFocus(), r == 3 && c == 0);
  Match3Glyph& focus = grid.at(3, 0);
  // Each of the four calls moves a flag away from its fresh state. The comparison of the whole
  // flag value then shows that the reset undoes them all and keeps only Free and DefaultFocus.
  focus.SetFree(false);
  focus.Lock();
  focus.MarkFound();
  focus.SetInTarget(true);
  grid.ResetAll();
  EXPECT_EQ(focus.flags(), Match3GlyphFlags::Free | Match3GlyphFlags::DefaultFocus);
}

TEST_F(Match3BoardTest, ABoxedInCellFormsNoGroupAndABlockedRowFallsBackToTheColumn) {
  // (1, 2) is boxed in on all four sides; (2, 4) only along its row.
  std::set<Cell> free;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) free.insert({r, c});
  // The first four cells surround (1, 2). The last two stand left and right of (2, 4), whose
  // column stays Free from row 0 to row 3.
  for (Cell blocked : {Cell{1, 1}, Cell{1, 3}, Cell{0, 2}, Cell{2, 2}, Cell{2, 3}, Cell{2, 5}}) free.erase(blocked);

  for (int seed = 1; seed <= 12; ++seed) {
    Seed(seed);
    Match3GlyphGrid grid;
    KeepFree(grid, free);
    const Match3Groups groups = Match3Rules::FindGroups(grid.cells());
    bool seededAtBlockedRow = false;
    for (const Match3Group& g : groups) {
      const std::set<Cell> cells = CellsOf(g);
      EXPECT_TRUE(IsLine(g));
      EXPECT_FALSE(cells.count({1, 2})) << "seed " << seed;
      for (const Cell& c : cells) EXPECT_TRUE(free.count(c)) << "a group holds a cell that is not Free";
      // Relies on the seed cell being the first member of its group.
      if (g.front() == &grid.at(2, 4)) {
        seededAtBlockedRow = true;
        // Row 0 of this column is Free too, yet rows 1 to 3 are expected: the seed's own two
        // neighbours must be taken before a neighbour's neighbour.
        EXPECT_EQ(cells, (std::set<Cell>{{1, 4}, {2, 4}, {3, 4}})) << "seed " << seed;
      }
    }
    // Without this check, a search that gave (2, 4) no group at all would pass the loop unnoticed.
    EXPECT_TRUE(seededAtBlockedRow) << "seed " << seed;
  }
}

// Growing a group marks cells InTarget, so a seed that gives up has to take its marks back. The
// pair in the last row comes last in row-major order, with no later seed to clean up after it.
TEST_F(Match3BoardTest, ASeedThatFailsLastLeavesNoMarkBehindTheTarget) {
  Match3GlyphGrid grid;
  // One line at the top; a pair in the last row that cannot grow to three, searched last.
  KeepFree(grid, {{0, 0}, {0, 1}, {0, 2}, {3, 4}, {3, 5}});
  Match3Rules rules(grid);
  Match3SelectionChecker checker;
  ASSERT_TRUE(rules.NewTarget().has_value());
  const std::set<Cell> line = {{0, 0}, {0, 1}, {0, 2}};
  EXPECT_EQ(CellsOf(*rules.firstGroup()), line);
  EXPECT_EQ(MarkedCells(grid), line);
  checker.SetTarget(*rules.firstGroup());
  // Select trusts the InTarget mark alone, so a mark left on (3, 5) would turn this wrong pick
  // into a right one.
  EXPECT_FALSE(checker.Select(grid.at(3, 5)));
  EXPECT_FALSE(grid.at(3, 5).IsFound());
}

// Every group that can be found here covers the same three cells. At chance 1 a decoy may
// therefore lie on the target itself, and the test only rules it out for the other cells.
TEST_F(Match3BoardTest, TheOnlyLineBecomesTheTargetAndNoOtherCellShowsTheDecoy) {
  for (float chance : {0.f, 1.f}) {
    Match3GlyphGrid grid;
    KeepFree(grid, {{2, 1}, {2, 2}, {2, 3}});
    Match3Rules rules(grid);
    rules.SetSecondGroupChance(chance);
    ASSERT_TRUE(rules.NewTarget().has_value());
    const std::set<Cell> line = {{2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(CellsOf(*rules.firstGroup()), line);
    EXPECT_EQ(MarkedCells(grid), line);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(rules.IsInFirst(grid.at(r, c)), line.count({r, c}) > 0);
        if (!line.count({r, c})) {
          EXPECT_FALSE(rules.IsInSecond(grid.at(r, c)));
        }
      }
    if (chance == 0.f) {
      EXPECT_FALSE(rules.secondGroup().has_value());
    }
  }
}

// The Free cells form one pair in a row and one pair in a column, so neither direction reaches
// three. Even at chance 1 there must be no decoy, and the queries must cope with absent groups.
TEST_F(Match3BoardTest, NoFreeLineGivesNoTargetAndNoDecoy) {
  Match3GlyphGrid grid;
  KeepFree(grid, {{0, 0}, {0, 1}, {1, 3}, {2, 3}});
  Match3Rules rules(grid);
  rules.SetSecondGroupChance(1.f);
  EXPECT_FALSE(rules.NewTarget().has_value());
  EXPECT_FALSE(rules.secondGroup().has_value());
  EXPECT_FALSE(rules.IsInFirst(grid.at(0, 0)));
  EXPECT_FALSE(rules.FindTargetGroups().has_value());
  EXPECT_TRUE(MarkedCells(grid).empty());
}

TEST_F(Match3BoardTest, TheDecoyIsAlwaysKeptAtChanceOneAndDroppedAtChanceZero) {
  for (int seed = 1; seed <= 10; ++seed) {
    for (float chance : {0.f, 1.f}) {
      // Seeded again for each chance, so both runs start from the same generator state and differ
      // only in the chance.
      Seed(seed);
      Match3GlyphGrid grid;
      Match3Rules rules(grid);
      rules.SetSecondGroupChance(chance);
      ASSERT_TRUE(rules.NewTarget().has_value()) << "a full free grid always has a target";
      EXPECT_TRUE(IsLine(*rules.firstGroup()));
      // The decoy's cells carry no mark unless they also belong to the target, so the checker
      // counts a pick on a decoy-only cell as a mistake.
      EXPECT_EQ(MarkedCells(grid), CellsOf(*rules.firstGroup()));
      if (chance == 1.f) {
        ASSERT_TRUE(rules.secondGroup().has_value()) << "seed " << seed;
        EXPECT_TRUE(IsLine(*rules.secondGroup()));
        for (const Match3Glyph* g : *rules.secondGroup()) EXPECT_TRUE(rules.IsInSecond(*g));
      } else {
        EXPECT_FALSE(rules.secondGroup().has_value()) << "seed " << seed;
      }
    }
  }
}

// The target is drawn from a generator seeded by the clock: the same clock and seeds repeat the choice.
int g_now = 0;
// Clock is a plain function pointer and cannot hold a capturing lambda, so the time comes from a
// global.
int SettableClock() { return g_now; }

TEST_F(Match3BoardTest, TheTargetChoiceRepeatsWithTheSameClockAndFollowsIt) {
  auto pick = [](int now) {
    Seed(5);
    g_now = now;
    // Has to follow Seed, which installs FixedClock; in the other order g_now would have no
    // effect.
    Match3Rules::SetClock(&SettableClock);
    Match3GlyphGrid grid;
    Match3Rules rules(grid);
    // At chance 1 a full grid keeps its decoy, which the dereference of secondGroup below depends
    // on.
    rules.SetSecondGroupChance(1.f);
    rules.NewTarget();
    return std::make_pair(CellsOf(*rules.firstGroup()), CellsOf(*rules.secondGroup()));
  };
  EXPECT_EQ(pick(100), pick(100));
  std::set<std::set<Cell>> firsts;
  // Ten clock values, 0 to 36, with the same seeds each time: at least two must choose different
  // targets.
  for (int now = 0; now < 40; now += 4) firsts.insert(pick(now).first);
  EXPECT_GT(firsts.size(), 1u) << "the clock seeds the choice";
}

// The cell is never marked InTarget, so each pick of it is a mistake. Four mistakes around one
// Reset raise nothing, because the count after it is only 2; the fifth pick is the third since the
// Reset.
TEST_F(Match3BoardTest, ThreeWrongPicksFailOnTheThirdAndAResetRestartsTheCount) {
  Match3GlyphGrid grid;
  Match3SelectionChecker checker;
  int failed = 0;
  checker.Failed().Add([&] { ++failed; });
  Match3Glyph& wrong = grid.at(0, 0);

  EXPECT_FALSE(checker.Select(wrong));
  EXPECT_FALSE(checker.Select(wrong));
  checker.Reset();
  EXPECT_FALSE(checker.Select(wrong));
  EXPECT_FALSE(checker.Select(wrong));
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(checker.Select(wrong));
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(checker.Select(wrong));
  EXPECT_EQ(failed, 1) << "only the third mistake fails";
  EXPECT_FALSE(wrong.IsFound());
}

TEST_F(Match3BoardTest, AGroupIsSolvedOnlyWhenEveryTargetGroupIsFull) {
  Match3GlyphGrid grid;
  Match3SelectionChecker checker;
  int solved = 0;
  checker.Completed().Add([&] { ++solved; });
  const Match3Group a = {&grid.at(0, 0), &grid.at(0, 1), &grid.at(0, 2)};
  const Match3Group b = {&grid.at(1, 0), &grid.at(2, 0), &grid.at(3, 0)};
  // Marked by hand because SetTargets only stores the groups, while Select looks at the glyph's
  // mark.
  for (const Match3Group& g : {a, b})
    for (Match3Glyph* glyph : g) glyph->SetInTarget(true);
  checker.SetTargets(Match3Groups{a, b});
  ASSERT_EQ(checker.Targets().size(), 2u);

  for (Match3Glyph* glyph : a) EXPECT_TRUE(checker.Select(*glyph));
  // The first group is full after three picks, but completion waits for the second one, which
  // fills with the sixth pick.
  EXPECT_TRUE(checker.IsFullGroup(a));
  EXPECT_EQ(solved, 0);
  EXPECT_TRUE(checker.Select(*b[0]));
  EXPECT_TRUE(checker.Select(*b[1]));
  EXPECT_EQ(solved, 0);
  EXPECT_TRUE(checker.Select(*b[2]));
  EXPECT_EQ(solved, 1);
  EXPECT_EQ(checker.mistakes(), 0);
}

// No value and an empty list are both refused, with one failure per call. The target set before
// must still be in the checker afterwards.
TEST_F(Match3BoardTest, TheCounterFailsAtOnceWhenNoTargetsAreGivenAndLeavesTheCheckerAlone) {
  Match3GlyphGrid grid;
  Match3RoundCounter counter;
  int failed = 0;
  counter.Failed().Add([&] { ++failed; });
  const Match3Group target = {&grid.at(0, 0), &grid.at(0, 1), &grid.at(0, 2)};
  counter.SetTarget(target);

  counter.SetTargets(std::nullopt);
  EXPECT_EQ(failed, 1);
  counter.SetTargets(Match3Groups{});
  EXPECT_EQ(failed, 2);
  ASSERT_EQ(counter.checker().Targets().size(), 1u);
  EXPECT_EQ(counter.Targets()[0], target);
}

// Three groups are required, so the first two raise Next and the third raises Completed in its
// place. Next carries 1 both times, so its argument is not a running count.
TEST_F(Match3BoardTest, TheCounterRaisesNextUntilTheRequiredGroupsAreSolved) {
  Match3GlyphGrid grid;
  Match3RoundCounter counter;
  std::vector<std::string> events;
  counter.Next().Add([&](int n) { events.push_back("next " + std::to_string(n)); });
  counter.Completed().Add([&] { events.push_back("all"); });
  counter.Failed().Add([&] { events.push_back("failed"); });
  counter.SetRequired(3);

  for (int row = 0; row < 3; ++row) {
    Match3Group group = {&grid.at(row, 0), &grid.at(row, 1), &grid.at(row, 2)};
    for (Match3Glyph* g : group) g->SetInTarget(true);
    counter.SetTarget(group);
    for (Match3Glyph* g : group) EXPECT_TRUE(counter.Select(*g));
  }
  EXPECT_EQ(events, (std::vector<std::string>{"next 1", "next 1", "all"}));
  EXPECT_EQ(counter.solved(), 3);
}

// Cell (1, 1) carries no mark, so every pick is wrong. Two mistakes before the second SetRequired
// and two after it do not add up to a failure; the fifth pick is the third since that call.
TEST_F(Match3BoardTest, TheCountersFailureFollowsTheCheckersAndSetRequiredClearsMistakes) {
  Match3GlyphGrid grid;
  Match3RoundCounter counter;
  int failed = 0;
  counter.Failed().Add([&] { ++failed; });
  counter.SetRequired(2);
  counter.Select(grid.at(1, 1));
  counter.Select(grid.at(1, 1));
  counter.SetRequired(2);
  counter.Select(grid.at(1, 1));
  counter.Select(grid.at(1, 1));
  EXPECT_EQ(failed, 0);
  counter.Select(grid.at(1, 1));
  EXPECT_EQ(failed, 1);
}

// Plays a reshuffle through the rules and the counter together: two cells of the first target are
// found, a new target is drawn, and the groups returned for it are then picked to the end.
TEST_F(Match3BoardTest, AfterAReshuffleTheTargetsJoinFoundCellsAndTheNewTarget) {
  for (int seed = 1; seed <= 8; ++seed) {
    Seed(seed);
    Match3GlyphGrid grid;
    Match3Rules rules(grid);
    EXPECT_FALSE(rules.FindTargetGroups().has_value()) << "no target yet";

    Match3RoundCounter counter;
    int solved = 0;
    counter.Completed().Add([&] { ++solved; });
    ASSERT_TRUE(rules.NewTarget().has_value());
    counter.SetTarget(*rules.firstGroup());
    // Two right picks, which the board locks.
    std::set<Cell> found;
    // Only two of the three cells are picked, so the first target is never full and solved stays 0
    // until the new groups are done.
    for (int i = 0; i < 2; ++i) {
      Match3Glyph* g = (*rules.firstGroup())[static_cast<size_t>(i)];
      ASSERT_TRUE(counter.Select(*g));
      // Locked by hand, since the checker's Select only marks the glyph Found.
      g->Lock();
      found.insert({g->coord().row, g->coord().column});
    }

    // The reshuffle: a new target, then the groups to complete.
    rules.NewTarget();
    const std::set<Cell> newTarget = CellsOf(*rules.firstGroup());
    const std::optional<Match3Groups> groups = rules.FindTargetGroups();
    ASSERT_TRUE(groups.has_value());
    ASSERT_FALSE(groups->empty());
    // The returned groups may share cells, so their distinct cells are gathered for the comparison
    // with the marks and for the picks below.
    std::set<Cell> union_;
    for (const Match3Group& g : *groups) {
      EXPECT_TRUE(IsLine(g));
      for (const Cell& c : CellsOf(g)) {
        EXPECT_TRUE(found.count(c) || newTarget.count(c)) << "seed " << seed;
        union_.insert(c);
      }
    }
    EXPECT_EQ(MarkedCells(grid), union_) << "seed " << seed;

    // Every returned group must be completed before the round is solved.
    counter.SetTargets(groups);
    std::vector<Match3Glyph*> left;
    // Cells found before the reshuffle already count towards their groups, so only the remaining
    // ones are picked.
    for (const Cell& c : union_)
      if (!grid.at(c.first, c.second).IsFound()) left.push_back(&grid.at(c.first, c.second));
    ASSERT_FALSE(left.empty());
    for (size_t i = 0; i < left.size(); ++i) {
      // Tested before every pick, so completion may come only with the last remaining cell and not
      // when a single group is full.
      EXPECT_EQ(solved, 0);
      EXPECT_TRUE(counter.Select(*left[i]));
    }
    EXPECT_EQ(solved, 1) << "seed " << seed;
  }
}

}  // namespace
}  // namespace game
