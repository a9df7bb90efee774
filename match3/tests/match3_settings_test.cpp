// The minigame settings: puzzle rows and their defaults, reward amounts, the per-level lookup, and the
// puzzle records built from them.
#include <gtest/gtest.h>

#include <string>

#include "core/LocalizationAccess.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"
#include "match3/Match3LevelSettings.h"
#include "match3/Match3SettingsManager.h"
#include "match3/Match3Types.h"

namespace game {
namespace {

// Fixture for the settings tests. The world member is constructed before the constructor body
// runs, so types are registered with a test world already in place, and each test gets a fresh
// one.
class Match3SettingsTest : public ::testing::Test {
 protected:
  Match3SettingsTest() { RegisterMatch3Types(); }

  // A level asset written to the temporary assets folder and loaded as the game loads it.
  Match3LevelSettings* LoadLevel(const std::string& path, const std::string& fields) {
    // The fields text is pasted in as raw JSON, so it must be a complete object: {"level": 1}
    // becomes {"type": "Match3LevelSettings", "fields": {"level": 1}}. Both tests that call this
    // first switch the world to temporary assets.
    world.WriteAsset(path, R"({"type": "Match3LevelSettings", "fields": )" + fields + "}");
    // The cast gives null when the loaded object is of another type, so a caller that reads the
    // level has to check it first.
    return dynamic_cast<Match3LevelSettings*>(engine::AssetDatabase::Load(path));
  }

  engine::test::TestWorld world;
};

TEST_F(Match3SettingsTest, ANewPuzzleEntryStartsWithOnlyItsThreeDefaults) {
  const Match3PuzzleSettings entry;
  EXPECT_EQ(entry.timeLimit, 15);
  EXPECT_EQ(entry.glyphPoolSize, 25);
  EXPECT_FLOAT_EQ(entry.secondGroupChance, 0.7f);
  EXPECT_EQ(entry.kind, 0);
  EXPECT_EQ(entry.puzzlesToSolve, 0);
  EXPECT_EQ(entry.rotationInterval, 0);
  EXPECT_TRUE(entry.label.empty());
  EXPECT_TRUE(entry.messageKey.empty());
}

// The row names only kind and puzzlesToSolve. The 15, 25 and 0.7 must therefore survive loading
// instead of being zeroed.
TEST_F(Match3SettingsTest, AnAuthoredRowKeepsTheDefaultsOfTheFieldsItLeavesOut) {
  world.UseTempAssets();
  Match3LevelSettings* level = LoadLevel("match3/L.asset", R"({"level": 4, "puzzles": [{"kind": 3, "puzzlesToSolve": 2}]})");
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->puzzles.size(), 1u);
  const Match3PuzzleSettings& p = level->puzzles[0];
  EXPECT_EQ(level->level, 4);
  EXPECT_EQ(p.kind, 3);
  EXPECT_EQ(p.puzzlesToSolve, 2);
  EXPECT_EQ(p.timeLimit, 15);
  EXPECT_EQ(p.glyphPoolSize, 25);
  EXPECT_FLOAT_EQ(p.secondGroupChance, 0.7f);
}

struct AmountCase {
  int count;
  float factor;
  int amount;
};

// The negative rows tell truncation from flooring: -3 x 1.5 is -4.5 and gives -4, where flooring
// would give -5.
TEST_F(Match3SettingsTest, AmountIsCountTimesFactorTruncatedTowardZero) {
  const AmountCase cases[] = {
      {3, 1.5f, 4},   // 4.5
      {3, 0.3f, 0},   // 0.9: truncated, not rounded
      {3, 0.5f, 1},   // 1.5
      {5, 1.f, 5},
      {0, 2.f, 0},
      {-3, 1.5f, -4}, // -4.5 goes toward zero, not down
      {7, -0.5f, -3},
  };
  for (const AmountCase& c : cases) {
    Match3RewardEntry row;
    row.count = c.count;
    row.factor = c.factor;
    EXPECT_EQ(row.Amount(), c.amount) << c.count << " x " << c.factor;
  }
}

// A and C both claim level 2 with different message keys, so the key that comes back shows which
// asset was chosen.
TEST_F(Match3SettingsTest, TheFirstLevelAssetInListOrderWins) {
  world.UseTempAssets();
  LoadLevel("match3/A.asset", R"({"level": 2, "puzzles": [{"messageKey": "a"}]})");
  LoadLevel("match3/B.asset", R"({"level": 1})");
  LoadLevel("match3/C.asset", R"({"level": 2, "puzzles": [{"messageKey": "c"}]})");
  world.WriteAsset("match3/Manager.asset", R"({"type": "Match3SettingsManager", "fields": {"levels": [
      null, {"asset": "match3/A.asset"}, {"asset": "match3/B.asset"}, {"asset": "match3/C.asset"}]}})");
  auto* manager = dynamic_cast<Match3SettingsManager*>(engine::AssetDatabase::Load("match3/Manager.asset"));
  ASSERT_NE(manager, nullptr);
  // The null entry counts towards the four, so it stays in the list and the lookups below have to
  // step over it before they reach A.
  ASSERT_EQ(manager->levels.size(), 4u);

  Match3LevelSettings* two = manager->GetForLevel(2);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->puzzles.size(), 1u);
  EXPECT_EQ(two->puzzles[0].messageKey, "a");
  ASSERT_NE(manager->GetForLevel(1), nullptr);
  EXPECT_EQ(manager->GetForLevel(1)->level, 1);
  // A level that no asset claims gives null, so callers must check the result.
  EXPECT_EQ(manager->GetForLevel(3), nullptr);
}

// Both puzzles have a kind with a matching reward row, so the empty result comes from the repeated
// row and not from a puzzle left without a reward.
TEST_F(Match3SettingsTest, DuplicateRewardKindsFailTheLookupAndTheLevelGetsNoPuzzles) {
  Match3LevelSettings level;
  level.level = 6;
  level.rewards = {{"", Match3RewardKind::RewardRequiredPuzzle, 2, 1.f},
                   {"", Match3RewardKind::RewardOptionalPuzzle, 1, 1.f},
                   {"", Match3RewardKind::RewardRequiredPuzzle, 9, 1.f}};
  level.puzzles.resize(2);
  level.puzzles[0].kind = 1;
  level.puzzles[1].kind = 2;

  EXPECT_FALSE(level.BuildRewardLookup().has_value());
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "RewardRequiredPuzzle is listed twice"));
  // Cleared so that the count below covers BuildRounds alone, which is expected to log the
  // duplicate exactly once.
  world.log().Clear();
  EXPECT_TRUE(level.BuildRounds().empty());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 1);
}

TEST_F(Match3SettingsTest, RecordsTakeTheirRowsAmountOnceAndSkipPuzzlesWithoutARow) {
  Match3LevelSettings level;
  level.rewards = {{"", Match3RewardKind::RewardOptionalPuzzle, 3, 1.5f},
                   {"", Match3RewardKind::RewardRequiredPuzzle, 10, 2.f}};
  level.puzzles.resize(3);
  level.puzzles[0].kind = 2;
  level.puzzles[0].puzzlesToSolve = 2;
  level.puzzles[0].rotationInterval = 5;
  level.puzzles[0].timeLimit = 30;
  level.puzzles[0].messageKey = "m0";
  level.puzzles[0].glyphPoolSize = 12;
  level.puzzles[0].secondGroupChance = 0.25f;
  level.puzzles[1].kind = 3;  // no row of kind 3
  level.puzzles[2].kind = 1;
  level.puzzles[2].messageKey = "m2";

  const std::vector<Match3RoundSettings> rounds = level.BuildRounds();
  // The puzzle of kind 3 is dropped without leaving a gap, so rounds[1] is built from puzzles[2].
  // An index into the records is not an index into the asset's puzzles.
  ASSERT_EQ(rounds.size(), 2u);
  const Match3RoundSettings& r = rounds[0];
  EXPECT_EQ(r.kind(), 2);
  EXPECT_EQ(r.puzzlesToSolve(), 2);
  EXPECT_EQ(r.rotationInterval(), 5);
  EXPECT_EQ(r.timeLimit(), 30);
  EXPECT_EQ(r.rewardAmount(), 4);
  EXPECT_EQ(r.glyphPoolSize(), 12);
  EXPECT_FLOAT_EQ(r.secondGroupChance(), 0.25f);
  EXPECT_EQ(r.messageKey(), "m0");
  EXPECT_EQ(rounds[1].kind(), 1);
  EXPECT_EQ(rounds[1].rewardAmount(), 20);

  // Later edits of the asset leave the records as they were built.
  level.rewards[0].count = 100;
  level.puzzles[0].timeLimit = 1;
  level.puzzles[0].messageKey = "changed";
  EXPECT_EQ(r.rewardAmount(), 4);
  EXPECT_EQ(r.timeLimit(), 30);
  EXPECT_EQ(r.messageKey(), "m0");
}

// Translates a single key and returns any other key unchanged, which lets one test see both a
// translation and the fallback.
class FixedLocalization final : public LocalizationService {
 public:
  // The using line below keeps other base overloads of Initialize visible, since this override
  // would otherwise hide them.
  void Initialize(const ServiceArgs&) override {}
  using IGameService::Initialize;
  engine::Event<>& LanguageChanged() override { return changed_; }
  // The key is taken by value so that the coroutine owns it for as long as it runs.
  engine::Task<std::string> GetStringAsync(std::string key) override { co_return Translate(key); }
  std::string Translate(std::string_view key) override {
    return key == "known" ? std::string("decoded text") : std::string(key);
  }
  GameLanguage CurrentLanguage() override { return GameLanguage{}; }

 private:
  engine::Event<> changed_;
};

// The source lambda in the test below captures nothing, so it reaches the test's local service
// through this pointer.
FixedLocalization* g_localization = nullptr;

TEST_F(Match3SettingsTest, TheMessageTextIsTheTranslationOrElseTheKey) {
  Match3PuzzleSettings known;
  known.messageKey = "known";
  Match3PuzzleSettings unknown;
  unknown.messageKey = "unknown_key";
  const Match3RewardEntry row;
  const Match3RoundSettings a(known, row), b(unknown, row);

  // The source is shared beyond this test, so it is saved here and put back at the end. The checks
  // in between are EXPECT, which carries on after a failure and so still reaches the restore.
  const LocalizationAccess::Source previous = LocalizationAccess::source();
  // With no source at all, the message text falls back to the key itself.
  LocalizationAccess::SetSource(nullptr);
  EXPECT_EQ(a.GetMessageText(), "known");

  FixedLocalization localization;
  g_localization = &localization;
  LocalizationAccess::SetSource([]() -> LocalizationService* { return g_localization; });
  EXPECT_EQ(a.GetMessageText(), "decoded text");
  EXPECT_EQ(b.GetMessageText(), "unknown_key");
  // The old source goes back before the pointer is cleared and the local service is destroyed, so
  // the lambda is no longer installed by then.
  LocalizationAccess::SetSource(previous);
  g_localization = nullptr;
}

// Kind 3 reads as both required and final, while kind 7 reads as plain optional. The reward label
// shows count and factor as authored, not the truncated amount of 4.
TEST_F(Match3SettingsTest, LabelsNameTheRowsForTheEditor) {
  Match3LevelSettings level;
  level.rewards = {{"", Match3RewardKind::RewardFinalPuzzle, 3, 1.5f}};
  level.puzzles.resize(3);
  level.puzzles[0].kind = 1;
  level.puzzles[0].messageKey = "door";
  level.puzzles[0].puzzlesToSolve = 2;
  level.puzzles[0].rotationInterval = 6;
  level.puzzles[1].kind = 3;
  level.puzzles[2].kind = 7;
  // The labels are filled in here, so it has to run after the fields are set and before the labels
  // are read.
  level.OnValidate();

  EXPECT_EQ(level.rewards[0].label, "Final | 3 x 1.5");
  EXPECT_EQ(level.puzzles[0].label, "door (required): 2 groups, reshuffle every 6 s");
  EXPECT_EQ(level.puzzles[1].KindText(), "required, final");
  EXPECT_EQ(level.puzzles[2].KindText(), "optional");
}

// Temporary assets are not switched on here, so this loads the real settings, and a failed load
// prints the folder that was searched.
TEST_F(Match3SettingsTest, TheGamesOwnSettingsLoadAndGiveLevelOneItsPuzzles) {
  auto* manager = dynamic_cast<Match3SettingsManager*>(engine::AssetDatabase::Load("match3/Match3SettingsManager.asset"));
  ASSERT_NE(manager, nullptr) << engine::Application::assetsPath();
  Match3LevelSettings* one = manager->GetForLevel(1);
  ASSERT_NE(one, nullptr);
  const std::vector<Match3RoundSettings> rounds = one->BuildRounds();
  // Equal sizes mean that no authored puzzle was dropped for want of a reward row.
  EXPECT_EQ(rounds.size(), one->puzzles.size());
  // Without this check an empty list would pass, because the loop below would have nothing to
  // test.
  EXPECT_FALSE(rounds.empty());
  for (const Match3RoundSettings& r : rounds) {
    EXPECT_GT(r.puzzlesToSolve(), 0);
    EXPECT_GT(r.rewardAmount(), 0);
    EXPECT_FALSE(r.messageKey().empty());
  }
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
  EXPECT_EQ(world.log().Count(engine::LogType::Warning), 0);
}

}  // namespace
}  // namespace game
