// The campaign's script table: good lines give a level's script, bad lines are logged and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/CampaignScripts.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own table path, built from the test's name, and a fresh log capture, so the
// error counts belong to that test alone. No file exists until Write is called.
class CampaignScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() /
            ("campaign_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".list");
  }
  // Removing a path that doesn't exist is no error, so a test that wrote nothing can end here as
  // well.
  void TearDown() override { fs::remove(path_); }
  std::string Write(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(path_) << text;
    return path_.string();
  }
  static std::string Asset(const std::string& script) { return engine::Application::assetsPath() + "/" + script; }
  fs::path path_;
  engine::LogCapture log_;
};

// The table has thirteen lines: three without an entry, three good ones, six malformed and one
// duplicate. The last line also shows that a tab separator and a CRLF ending are accepted.
TEST_F(CampaignScriptsTest, BadLinesAreLoggedAndSkippedAndTheGoodOnesKept) {
  const std::string path = Write(
      "# level  script\n"
      "\n"
      "   \t\n"
      "1  input/demo.input\n"
      "2 input/two.input   # the ledge\n"
      "0 input/zero.input\n"
      "39 input/past.input\n"
      "3\n"
      "4 input/a.input input/b.input\n"
      "five input/five.input\n"
      "2.5 input/half.input\n"
      "2 input/again.input\n"
      "38\tinput/last.input\r\n");
  const auto scripts = app::LoadCampaignScripts(path);
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts.at(1), Asset("input/demo.input"));
  EXPECT_EQ(scripts.at(2), Asset("input/two.input")) << "the first line of a level wins";
  EXPECT_EQ(scripts.at(38), Asset("input/last.input"));
  // Six malformed lines plus the second script for level 2.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 7);
  for (const int line : {6, 7, 8, 9, 10, 11})
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "line " + std::to_string(line) + ": not `<level 1-38>"))
        << "line " << line;
  EXPECT_TRUE(log_.Contains(engine::LogType::Error, "line 12: level 2 has a script already"));
}

TEST_F(CampaignScriptsTest, AMissingTableIsAnErrorAndGivesNoScripts) {
  // Nothing was written in this test, so the path names no file.
  EXPECT_TRUE(app::LoadCampaignScripts(path_.string()).empty());
  EXPECT_TRUE(log_.Contains(engine::LogType::Error, "campaign: no level scripts at"));
}

TEST_F(CampaignScriptsTest, TheShippedTableHasAScriptForEveryLevel) {
  const auto scripts = app::LoadCampaignScripts(app::CampaignScriptsPath());
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
  for (int level = 1; level <= app::kCampaignLevels; ++level) {
    // Asserted, not just expected, because at() below would throw for a level without an entry.
    ASSERT_TRUE(scripts.contains(level)) << "level " << level;
    EXPECT_TRUE(fs::is_regular_file(scripts.at(level))) << scripts.at(level);
  }
}

}  // namespace
