/*
 * Checks how a JSON file replaces the table of layer names, and that a faulty file changes
 * nothing. The names are static state behind LayerMask, shared between tests, so each test has to
 * leave the built-in table behind it. The fixture does this in TearDown; the last test relies on
 * its TestWorld going out of scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

class LayerTableTest : public ::testing::Test {
 protected:
  void SetUp() override { world.UseTempAssets(); }
  void TearDown() override { LayerMask::ResetLayerNames(); }
  test::TestWorld world;
};

TEST_F(LayerTableTest, ATableFileNamesItsLayersAndNothingElse) {
  world.WriteAsset("layers.json", R"({"layers": [{"index": 0, "name": "Default"}, {"index": 8, "name": "Player"},
    {"index": 31, "name": "Top"}]})");
  ASSERT_TRUE(LayerMask::LoadLayerTable());
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Top"), 31);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), -1);  // built-in names not listed are gone
  // Layer 31 is the sign bit of an int, so the mask is built unsigned and then cast.
  EXPECT_EQ(LayerMask::GetMask({"Player", "Top"}), static_cast<int>((1u << 8) | (1u << 31)));
}

TEST_F(LayerTableTest, ABadTableIsReportedAndKeepsTheCurrentOne) {
  struct Case {
    const char* what;
    const char* text;  // null: no file
  };
  const Case cases[] = {
      {"no file", nullptr},
      {"not JSON", "{layers"},
      {"no layer list", R"({"names": []})"},
      {"entry without a name", R"({"layers": [{"index": 8}]})"},
      {"index as text", R"({"layers": [{"index": "8", "name": "Player"}]})"},
      {"index past 31", R"({"layers": [{"index": 32, "name": "Player"}]})"},
      {"negative index", R"({"layers": [{"index": -1, "name": "Player"}]})"},
      {"empty name", R"({"layers": [{"index": 8, "name": ""}]})"},
      {"index named twice", R"({"layers": [{"index": 8, "name": "Player"}, {"index": 8, "name": "Friend"}]})"},
      {"name given twice", R"({"layers": [{"index": 8, "name": "Player"}, {"index": 9, "name": "Player"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from the built-in names, so the checks below do not depend on the row
    // before.
    LayerMask::ResetLayerNames();
    // The row's position gives it its own file name, so the row without a file cannot pick up one
    // written for another row.
    const std::string file = std::string("bad_") + std::to_string(&c - cases) + ".json";
    if (c.text) world.WriteAsset(file, c.text);
    LogCapture log;
    EXPECT_FALSE(LayerMask::LoadLayerTable(file));
    EXPECT_EQ(log.Count(LogType::Error), 1);
    // Water at 4 shows the old table is still in use. Player at -1 rules out a partial load: in
    // the last two rows the first entry is valid by itself.
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
  }
}

TEST(ProjectLayerTable, TheTestWorldLoadsTheProjectsTableOnRequestAndDropsItAfter) {
  {
    // The inner scope ends the world's life before the checks that its table is gone.
    test::TestWorld world;
    world.UseTempAssets();  // the project's table is still found
    ASSERT_TRUE(world.UseProjectLayers());
    EXPECT_GE(LayerMask::NameToLayer("Player"), 0);
  }
  EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
}

}  // namespace
}  // namespace engine
