// Scene build-index rules, text assets, glyph texts, the shared random generator, the platform variant.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/PlatformContext.h"
#include "core/SceneUtility.h"
#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

using engine::test::TestWorld;

class SceneRules : public ::testing::Test {
 protected:
  // The scene name stays "Scene" unless a test passes another, so the results below can only come
  // from the build index.
  void LoadIndex(int buildIndex, const std::string& name = "Scene") {
    world_.LoadScene(R"({"objects": []})", name, buildIndex);
  }
  TestWorld world_;
};

// Both lookups must agree: one reads the index of the active scene, the other takes it as an
// argument.
TEST_F(SceneRules, MusicZoneOfTheActiveScene) {
  struct Case {
    int buildIndex;
    int zone;
  };
  // The table holds the edges of each range. Level n has build index n + 3, so the zones change
  // where the chapters do: index 24 is level 21, the first of chapter 2, and starts zone 1. The
  // end menu at 42 shares zone 4 with level 38, and indexes below 4 give 5.
  const Case cases[] = {
      {1, 5},  {3, 5},  {4, 0},  {23, 0}, {24, 1}, {33, 1}, {34, 2},
      {38, 2}, {39, 3}, {40, 3}, {41, 4}, {42, 4}, {-1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("build index " + std::to_string(c.buildIndex));
    LoadIndex(c.buildIndex);
    EXPECT_EQ(SceneUtility::MusicZoneOfActiveScene(), c.zone);
    EXPECT_EQ(SceneUtility::MusicZoneOfBuildIndex(c.buildIndex), c.zone);
  }
}

TEST_F(SceneRules, OnlyTheTwoMenuScenesAreMenuScenes) {
  struct Case {
    int buildIndex;
    bool menu;
  };
  // Scenes 2 and 3 are neither menus nor levels, and 43 and -1 lie outside the known scenes; all
  // of them answer false.
  const Case cases[] = {{1, true}, {42, true}, {2, false}, {3, false}, {4, false}, {41, false}, {43, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("build index " + std::to_string(c.buildIndex));
    LoadIndex(c.buildIndex);
    EXPECT_EQ(SceneUtility::IsMenuScene(), c.menu);
  }
}

TEST_F(SceneRules, SceneIdNameOfTheActiveScene) {
  struct Case {
    int buildIndex;
    const char* name;
  };
  // The name comes from the scene id with the same number, not from the loaded scene. An index
  // without an id gives an empty name.
  const Case cases[] = {{1, "MainMenu"}, {2, "Prologue"}, {3, "Loading"}, {4, "Level_1"},
                        {41, "Level_38"}, {42, "EndMenu"}, {43, ""},       {-1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("build index " + std::to_string(c.buildIndex));
    LoadIndex(c.buildIndex);
    EXPECT_EQ(SceneUtility::ActiveSceneIdName(), c.name);
  }
}

TEST_F(SceneRules, LoadTextGivesNothingForMissingOrEmptyAssets) {
  // This has to come before the writes, so that the texts land in the temporary assets that
  // LoadText then reads.
  world_.UseTempAssets();
  world_.WriteAsset("resources/Texts/intro.txt", "Once upon a time");
  world_.WriteAsset("resources/Texts/empty.txt", "");
  EXPECT_EQ(SceneUtility::LoadText("Texts/intro"), "Once upon a time");
  // An empty text counts as missing, so a caller needs only one check and never receives an empty
  // string.
  EXPECT_EQ(SceneUtility::LoadText("Texts/empty"), std::nullopt);
  EXPECT_EQ(SceneUtility::LoadText("Texts/missing"), std::nullopt);
  EXPECT_EQ(SceneUtility::LoadText(""), std::nullopt);
  // A path that climbs out of the resource folder gives nothing, like a name that does not exist.
  EXPECT_EQ(SceneUtility::LoadText("../../etc/passwd"), std::nullopt);
}

TEST_F(SceneRules, TargetFrameRateIsSixty) {
  // Starting from another value shows that the 60 comes from the call and was not there before.
  engine::Application::set_targetFrameRate(30);
  SceneUtility::SetTargetFrameRate();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST(SceneUtilityGlyphs, ThirteenGlyphTextsAndTheDefaults) {
  std::set<std::string_view> texts;
  // The loop runs two ids past each end of 0 to 13. Id 4 has no text although it lies inside the
  // range, which leaves 13 texts.
  for (int id = -2; id <= 15; ++id) {
    const std::string_view t = SceneUtility::GlyphText(id);
    const bool hasText = id >= 0 && id <= 13 && id != 4;
    EXPECT_EQ(!t.empty(), hasText) << "glyph " << id;
    // The set compares characters, not addresses, so two glyphs with the same text would make it
    // smaller than 13.
    if (hasText) texts.insert(t);
  }
  EXPECT_EQ(texts.size(), 13u) << "every glyph has its own text";
  EXPECT_EQ(GlyphTextDefaults::first, SceneUtility::GlyphText(2));
  EXPECT_EQ(GlyphTextDefaults::second, SceneUtility::GlyphText(13));
}

TEST(SceneUtilityRandom, ReseedingRepeatsTheSequenceThroughEarlierReferences) {
  engine::SystemRandom& shared = SceneUtility::SharedRandom();
  SceneUtility::ReseedSharedRandom(42);
  // The two calls run from left to right, and the replay below has to draw in the same order and
  // with the same bound.
  const int a = shared.Next(), b = shared.Next(1000);
  SceneUtility::ReseedSharedRandom(42);
  // Reseeding must work on the same object. A generator put in its place would leave references
  // taken earlier on the old sequence.
  EXPECT_EQ(&SceneUtility::SharedRandom(), &shared);
  EXPECT_EQ(shared.Next(), a);
  EXPECT_EQ(shared.Next(1000), b);
}

TEST(PlatformContextTest, ThisBuildIsTheLandscapeVariantOne) {
  const IPlatformContext& context = PlatformContext::Instance();
  EXPECT_FALSE(context.IsPortrait());
  EXPECT_EQ(context.Variant(), 1);
  EXPECT_EQ(&PlatformContext::Instance(), &context);
  // Contexts built directly reach the variants that this build does not use: 0 is portrait, 2 is
  // landscape like 1.
  EXPECT_TRUE(PlatformContext(0).IsPortrait());
  EXPECT_FALSE(PlatformContext(2).IsPortrait());
}

}  // namespace
}  // namespace game
