// Every fixture story played under its scripted choices gives the reference runtime's transcript.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/ink/Story.h"
#include "engine/ink/tests/InkTranscript.h"

namespace fs = std::filesystem;
using engine::ink::Story;

namespace {

// Reads the bytes as stored, since binary mode leaves line endings alone. A file that cannot be
// opened gives an empty string rather than an error, which is what the json.empty() check in the
// test relies on.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Duplicates are kept, so comparing two results also compares how often each line occurs. A final
// newline adds no empty line.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Directory order is unspecified, so the names are sorted to keep the test order stable.
std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(INK_FIXTURES_DIR))
    if (e.path().extension() == ".ink") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class InkFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(InkFixture, PlaysAsTheReferenceDoes) {
  const fs::path base = fs::path(INK_FIXTURES_DIR) / GetParam();
  const std::string source = ReadFile(base.string() + ".ink");
  const std::string json = ReadFile(base.string() + ".json");
  const std::string expected = ReadFile(base.string() + ".txt");
  // Stops here on missing JSON, so the failure names the script to run instead of showing a load
  // error.
  ASSERT_FALSE(json.empty()) << "run scripts/ink-fixtures to compile " << GetParam();
  engine::LogCapture log;
  Story story(json);
  ASSERT_TRUE(story.loaded()) << (story.currentErrors().empty() ? "" : story.currentErrors()[0]);
  const auto seed = engine::ink::testing::HeaderNumbers(source, "seed");
  // The seed has to be in place before the first line is played. Only the first number of the
  // header counts, and a source without one plays with seed 0.
  story.SetStorySeed(seed.empty() ? 0 : seed[0]);
  const std::string got = engine::ink::testing::PlayTranscript(story, engine::ink::testing::HeaderNumbers(source, "choices"));
  if (source.find("// compare: sorted") != std::string::npos) {
    // Shuffled stories: the same lines, in any order.
    EXPECT_EQ(SortedLines(got), SortedLines(expected));
  } else {
    EXPECT_EQ(got, expected);
  }
  // The streamed message is evaluated only when the check fails, so indexing the first error is
  // not reached on a story without errors.
  EXPECT_FALSE(story.hasError()) << story.currentErrors()[0];
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InkFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
