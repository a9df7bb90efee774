// The command line of play: bad values end the run with one line and a non-zero exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayOptions.h"

namespace {

namespace fs = std::filesystem;

// What one parse leaves behind. The two streams are kept apart so a test can tell help text from
// an error line.
struct Parsed {
  std::optional<int> exitCode;
  app::PlayOptions options;
  std::string out;
  std::string err;
};

// Runs the parser as main would, with "play" put in front as the program name. `args` is taken by
// value so it can be extended here.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "play");
  std::vector<const char*> argv;
  // The pointers lead into the strings of `args`, so `args` must not change from here until the
  // parser has returned.
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.exitCode = app::ParsePlayOptions(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

// Each test works in a folder of its own, removed with its contents afterwards. The folder itself
// also serves as an input path that is not a regular file.
class PlayOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("play_options_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir_;
};

// Each bad command line must give a non-zero exit code and exactly one error line that starts with
// "play: ". The line must also contain the case's `mentions` text, which ties the refusal to the
// expected check and not to some other one.
TEST_F(PlayOptionsTest, BadValuesAreRefusedWithOneLine) {
  const std::string folder = dir_.string();
  const std::string big = Write("big.input", "");
  // One byte over the limit is the smallest size that is refused.
  fs::resize_file(big, app::kMaxInputScriptBytes + 1);  // sparse: nothing is written
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // The values sit just past a limit (39, -1), overflow the type (twenty nines) or get by a plain
  // range check (nan). The last rows break rules between options, where each value is fine by
  // itself.
  const Case cases[] = {
      {{"--scene", "99999999999999999999"}, "--scene"},
      {{"--level", "99999999999999999999"}, "--level"},
      {{"--level", "39"}, "--level"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--seconds", "1e30"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "-2"}, "--seconds"},
      {{"--seed", "99999999999999999999"}, "--seed"},
      {{"--input", "/dev/zero"}, "not a regular file"},
      {{"--input", folder}, "not a regular file"},
      {{"--input", folder + "/missing.input"}, "does not exist"},
      {{"--input", big}, "at most"},
      {{"--last", "3"}, "needs --campaign"},
      {{"--campaign", "--last", "39"}, "--last"},
      {{"--campaign", "--level", "2"}, "takes no --level"},
      {{"--campaign", "--scene", "Level_1"}, "takes no --level"},
  };
  for (const Case& c : cases) {
    // Names the failing row by its first two arguments; every row has at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Parsed p = Parse(c.args);
    // The exit code is dereferenced next, so the row stops here if there is none.
    ASSERT_TRUE(p.exitCode.has_value());
    EXPECT_NE(*p.exitCode, 0);
    EXPECT_NE(p.err.find(c.mentions), std::string::npos) << p.err;
    EXPECT_EQ(p.err.rfind("play: ", 0), 0u) << p.err;
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  }
}

TEST_F(PlayOptionsTest, GoodValuesGoAhead) {
  // The parser only looks at the file's kind and size, but the file has to exist for --input to be
  // accepted.
  const std::string script = Write("walk.input", "0.0 keyboard Move started 1 0\n");
  // 2147483647 is the largest int and so the top of the --frames range. "-3" must be read as the
  // seed's value and not as another option.
  const Parsed byIndex = Parse({"--scene", "4", "--frames", "2147483647", "--seed", "-3", "--input", script});
  ASSERT_FALSE(byIndex.exitCode.has_value()) << byIndex.err;
  EXPECT_EQ(byIndex.options.sceneIndex, 4);
  EXPECT_EQ(byIndex.options.frames, 2147483647);
  EXPECT_EQ(byIndex.options.seed, -3);
  EXPECT_EQ(byIndex.options.input, script);

  const Parsed byName = Parse({"--scene", "Level_1", "--seconds", "12"});
  ASSERT_FALSE(byName.exitCode.has_value()) << byName.err;
  // A name with a letter in it must not set the index, since main picks the way to load the scene
  // by it.
  EXPECT_FALSE(byName.options.sceneIndex.has_value());
  EXPECT_EQ(byName.options.scene, "Level_1");
  EXPECT_FLOAT_EQ(byName.options.seconds, 12.f);

  // The campaign runs until its last level unless a length is given.
  const Parsed campaign = Parse({"--campaign", "--last", "3"});
  ASSERT_FALSE(campaign.exitCode.has_value()) << campaign.err;
  EXPECT_TRUE(campaign.options.campaign);
  EXPECT_EQ(campaign.options.last, 3);
  EXPECT_FALSE(campaign.options.secondsGiven);
  const Parsed timed = Parse({"--campaign", "--seconds", "20"});
  ASSERT_FALSE(timed.exitCode.has_value()) << timed.err;
  // Without --last the default of 38 stands.
  EXPECT_EQ(timed.options.last, 38);
  EXPECT_TRUE(timed.options.secondsGiven);

  // Help also stops the run, but with exit code 0 and its text on the output stream.
  const Parsed help = Parse({"--help"});
  ASSERT_TRUE(help.exitCode.has_value());
  EXPECT_EQ(*help.exitCode, 0);
  EXPECT_NE(help.out.find("--input"), std::string::npos);
  EXPECT_NE(help.out.find("--campaign"), std::string::npos);
}

}  // namespace
