// Level numbers from scene names and scene ids, chapters, listed levels, localized titles.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/LevelUtility.h"
#include "core/LocalizationAccess.h"
#include "core/SceneId.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

using engine::test::TestWorld;

constexpr const char* kEmptyScene = R"({"objects": []})";

TEST(LevelUtilityChapters, ChapterOfLevel) {
  struct Case {
    int level;
    int chapter;
  };
  // Each chapter is tested at its last level and at the first of the next: 20 and 21, 30 and 31,
  // 35 and 36, 37 and 38. Zero and negative levels fall into chapter 1, and there is no upper
  // limit to chapter 5.
  const Case cases[] = {
      {-5, 1}, {0, 1}, {1, 1}, {20, 1}, {21, 2}, {30, 2}, {31, 3}, {35, 3},
      {36, 4}, {37, 4}, {38, 5}, {39, 5}, {INT_MAX, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelUtility::ChapterOfLevel(c.level), c.chapter) << "level " << c.level;
}

TEST(LevelUtilityNames, LevelNumberFromSceneName) {
  struct Case {
    std::string name;
    bool parses;
    int level;
  };
  const std::string p(LevelUtility::kLevelPrefix);
  // The prefix is removed wherever it stands, then the rest must be one whole int: outer white
  // space and a single sign are accepted, while inner spaces, letters, fractions and values out of
  // range are not. A bare number therefore parses too.
  const std::vector<Case> cases = {
      {p + "12", true, 12},
      {p + "1", true, 1},
      {p + "38", true, 38},
      {p + " 7 ", true, 7},        // white space around the number
      {p + "\t9\n", true, 9},
      {p + "+4", true, 4},          // a leading sign
      {p + "-3", true, -3},
      {p + p + "5", true, 5},       // every occurrence of the prefix goes
      {"5" + p, true, 5},
      {"12", true, 12},
      {"MainMenu", false, 0},
      {p, false, 0},                // prefix without a number
      {"", false, 0},
      {p + "1a", false, 0},
      {p + "1 2", false, 0},
      {p + "+-1", false, 0},
      {p + "- 1", false, 0},
      {p + "1.5", false, 0},
      {p + "2147483647", true, INT_MAX},
      {p + "-2147483648", true, INT_MIN},
      {p + "2147483648", false, 0},  // does not fit an int
      {p + "99999999999999999999", false, 0},
      {"level_3", false, 0},         // the prefix is case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    // The odd starting value shows that a failed parse writes 0 instead of leaving the variable as
    // it was.
    int level = 777;
    EXPECT_EQ(LevelUtility::TryParseLevelNumber(c.name, level), c.parses);
    EXPECT_EQ(level, c.level);
  }
}

TEST(LevelUtilityNames, LevelNumberOfSceneId) {
  struct Case {
    int sceneId;
    bool ok;
    int level;
  };
  // Ids 4 to 41 are levels and the number is the id minus 3, so 15 gives 12. The ids on either
  // side fail and set the level to 0.
  const Case cases[] = {
      {1, false, 0},  {2, false, 0}, {3, false, 0}, {4, true, 1},   {15, true, 12},
      {23, true, 20}, {41, true, 38}, {42, false, 0}, {0, false, 0}, {43, false, 0}, {-1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene id " + std::to_string(c.sceneId));
    int level = 777;
    EXPECT_EQ(LevelUtility::TryGetLevelNumber(c.sceneId, level), c.ok);
    EXPECT_EQ(level, c.level);
  }
}

TEST(LevelUtilityNames, EveryLevelMemberIsThePrefixAndItsNumber) {
  int levels = 0;
  // Walking the enum itself ties the member names to the numbers: a level that is renamed or moved
  // breaks the match between its name and its index.
  for (SceneId id : engine::EnumValues<SceneId>()) {
    const int index = static_cast<int>(id);
    int level = 0;
    if (index < 4 || index > 41) continue;
    ++levels;
    EXPECT_EQ(engine::EnumName(id), std::string(LevelUtility::kLevelPrefix) + std::to_string(index - 3));
    EXPECT_TRUE(LevelUtility::TryGetLevelNumber(id, level));
    EXPECT_EQ(level, index - 3);
  }
  // Without this count, a missing member would go unnoticed, as the loop would simply check fewer
  // names.
  EXPECT_EQ(levels, 38);
}

class LevelUtilityScene : public ::testing::Test {
 protected:
  void Load(const std::string& name, int buildIndex) { world_.LoadScene(kEmptyScene, name, buildIndex); }
  TestWorld world_;
};

TEST_F(LevelUtilityScene, CurrentLevelFollowsTheActiveSceneName) {
  struct Case {
    const char* name;
    int buildIndex;
    int level;
    int chapter;
    int listedIndex;
  };
  // The level is parsed from the scene name, so "MainMenu" and "Loading" give level 0, which still
  // counts as chapter 1. The listed levels are 20, 30, 35 and 38, at positions 0 to 3; any other
  // gives -1.
  const Case cases[] = {
      {"Level_1", 4, 1, 1, -1},    {"Level_12", 15, 12, 1, -1}, {"Level_20", 23, 20, 1, 0},
      {"Level_21", 24, 21, 2, -1}, {"Level_30", 33, 30, 2, 1},  {"Level_35", 38, 35, 3, 2},
      {"Level_38", 41, 38, 5, 3},  {"MainMenu", 1, 0, 1, -1},   {"Loading", 3, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.name, c.buildIndex);
    EXPECT_EQ(LevelUtility::ActiveSceneName(), c.name);
    EXPECT_EQ(LevelUtility::CurrentLevelNumber(), c.level);
    EXPECT_EQ(LevelUtility::CurrentChapter(), c.chapter);
    EXPECT_EQ(LevelUtility::IndexOfCurrentLevel(), c.listedIndex);
    EXPECT_EQ(LevelUtility::IsCurrentLevelListed(), c.listedIndex >= 0);
  }
}

// A localization service that answers one frame later, as an awaited lookup does.
class FakeLocalization final : public LocalizationService {
 public:
  engine::Event<>& LanguageChanged() override { return changed_; }
  // The key is taken by value because the coroutine goes on a frame later, when a string owned by
  // the caller may be gone.
  engine::Task<std::string> GetStringAsync(std::string key) override {
    // Recorded before the first suspension, so a request counts even if its answer is never
    // awaited.
    requested.push_back(key);
    co_await engine::Yield();
    co_return "T(" + key + ")";
  }
  std::string Translate(std::string_view key) override { return std::string(key); }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }
  void Initialize(const ServiceArgs&) override {}

  std::vector<std::string> requested;

 private:
  engine::Event<> changed_;
};

// The source is a lambda without captures, so it can reach the fixture's service only through a
// variable at namespace scope.
FakeLocalization* g_localization = nullptr;

class LevelUtilityTitles : public ::testing::Test {
 protected:
  LevelUtilityTitles() {
    g_localization = &localization_;
    LocalizationAccess::SetSource([]() -> LocalizationService* { return g_localization; });
  }
  ~LevelUtilityTitles() override {
    // A destructor body runs before the members are destroyed, so the source is removed while the
    // service it points to is still alive.
    LocalizationAccess::SetSource(nullptr);
    g_localization = nullptr;
  }
  std::string Await(engine::Task<std::string> task) {
    // The fake answers after one frame; the limit of five makes a task that never completes fail
    // the test instead of hanging it.
    for (int i = 0; i < 5 && !task.IsCompleted(); ++i) world_.Frames(1);
    EXPECT_TRUE(task.IsCompleted());
    // The result is read only from a completed task; otherwise a marker is returned that matches
    // no expected text.
    return task.IsCompleted() ? task.Result() : std::string("<pending>");
  }

  TestWorld world_;
  FakeLocalization localization_;
};

TEST_F(LevelUtilityTitles, TitlesAreTranslatedFromTheirKeys) {
  struct Case {
    const char* what;
    engine::Task<std::string> (*get)(int);
    int level;
    const char* text;
  };
  // The next chapter is that of the following level: 20 leads to 21 and chapter 2, while 19 leads
  // to 20 and stays in chapter 1. INT_MAX has no following int and must still give chapter 5.
  const Case cases[] = {
      {"level", &LevelUtility::GetLevelTextAsync, 12, "T(level_title_12)"},
      {"chapter", &LevelUtility::GetChapterTextAsync, 12, "T(chapter_title_1)"},
      {"chapter", &LevelUtility::GetChapterTextAsync, 36, "T(chapter_title_4)"},
      {"next chapter", &LevelUtility::GetNextChapterTextAsync, 20, "T(chapter_title_2)"},
      {"next chapter", &LevelUtility::GetNextChapterTextAsync, 19, "T(chapter_title_1)"},
      {"next chapter", &LevelUtility::GetNextChapterTextAsync, 37, "T(chapter_title_5)"},
      {"next chapter", &LevelUtility::GetNextChapterTextAsync, INT_MAX, "T(chapter_title_5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " of level " + std::to_string(c.level));
    EXPECT_EQ(Await(c.get(c.level)), c.text);
  }
  // One lookup for each case: no title is requested twice or answered without asking the service.
  EXPECT_EQ(localization_.requested.size(), std::size(cases));
}

TEST_F(LevelUtilityTitles, WithoutALocalizationServiceTheErrorIsLoggedAndTheTextIsEmpty) {
  LocalizationAccess::SetSource(nullptr);
  // The task still completes, with an empty text, so code awaiting a title is not left waiting.
  // The logged error contains the key that could not be looked up.
  EXPECT_EQ(Await(LevelUtility::GetLevelTextAsync(3)), "");
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "level_title_3"));

  // A source that has no service yet is the same case.
  LocalizationAccess::SetSource([]() -> LocalizationService* { return nullptr; });
  EXPECT_EQ(Await(LevelUtility::GetChapterTextAsync(3)), "");
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "chapter_title_1"));
  // The fake exists throughout but is not reachable through either source, so it must not have
  // been asked.
  EXPECT_TRUE(localization_.requested.empty());
}

}  // namespace
}  // namespace game
