// The build list from hostile files: every bad entry is logged and skipped or mended, never thrown.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// One row of the table: the JSON written to disk, the entries that must survive it, and a piece of
// the error that must be logged, so a silent drop fails just as a wrong list does.
struct BadBuildList {
  const char* what;
  const char* text;
  // Compared whole and in order, so an extra, lost or moved entry fails; empty when nothing
  // survives.
  std::vector<std::pair<int, std::string>> scenes;  // index and name kept
  const char* error;                                 // part of the logged error
};

class BuildLists : public ::testing::TestWithParam<BadBuildList> {
 protected:
  test::TestWorld world;
};

}  // namespace

// The file must be written before the load, which reports through the static scene list and the
// world's log rather than by a return value.
TEST_P(BuildLists, BadEntriesAreLoggedAndTheRestIsKept) {
  const BadBuildList& c = GetParam();
  world.WriteAsset("build.json", c.text);
  SceneManager::LoadBuildList();
  std::vector<std::pair<int, std::string>> kept;
  for (const BuildScene& b : SceneManager::buildList()) kept.emplace_back(b.buildIndex, b.name);
  EXPECT_EQ(kept, c.scenes) << c.what;
  EXPECT_TRUE(world.log().Contains(LogType::Error, c.error)) << c.what;
}

// In the repeated-index row the first claim wins: index 1 stays with A, and B is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildLists,
    ::testing::Values(
        BadBuildList{"a name that is not text takes the file's name",
                     R"({"scenes": [{"index": 1, "path": "scenes/Menu.scene", "name": false},
                                    {"index": 2, "path": "scenes/Level.scene", "name": 7}]})",
                     {{1, "Menu"}, {2, "Level"}},
                     "the name of build index 1 is not text"},
        BadBuildList{"an entry without a path", R"({"scenes": [{"index": 1}, {"index": 2, "path": "a/B.scene"}]})",
                     {{2, "B"}},
                     "an entry lacks an index or a path"},
        BadBuildList{"a repeated index", R"({"scenes": [{"index": 1, "path": "A.scene"}, {"index": 1, "path": "B.scene"}]})",
                     {{1, "A"}},
                     "build index 1 repeats"},
        BadBuildList{"no scene list", R"({"scenes": {"index": 1}})", {}, "is malformed"}));
