/*
 * Checks that player preferences keep their types and exact values across a reload, and that a
 * failed save or a bad file does not lose data. The fixture points Application at a fresh data
 * folder, and the static PlayerPrefs cache then reads and writes prefs.json inside it. Most tests
 * set values, save, drop the cache with Restart and read again, so the second read has to come
 * from disk. Others write the file directly to stand for damaged or older contents. Because the
 * cache and the data folder are shared by the whole process, TearDown has to put both back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/PlayerPrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets its own data folder (not created up front: writers create it).
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart, and the counter keeps tests within one
    // process apart.
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("engine-prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    // Read before the folder is switched, because TearDown needs the old path to restore it.
    previous_ = Application::persistentDataPath();
    Application::SetDataFolder(data());
    // LogCapture still counts errors while the console is off, so the tests that provoke errors
    // can check them without printing.
    Debug::set_consoleEnabled(false);
  }
  void TearDown() override {
    // A test that stops early could leave the rename failure armed, and it would then hit a later
    // test's save.
    files::testing::FailNextRenameForTest(false);
    Application::SetDataFolder(previous_);
    // Reload comes after the folder is restored, so no values of this test stay cached for the
    // next user of PlayerPrefs.
    PlayerPrefs::Reload();
    Debug::set_consoleEnabled(true);
    // The error_code overload reports a failed removal instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path data() const { return root_ / "data"; }
  fs::path file() const { return data() / "prefs.json"; }
  // Stands in for a process restart: the cached values are dropped and later reads have to come
  // from the file.
  static void Restart() { PlayerPrefs::Reload(); }
  void WriteRaw(const std::string& text) const {
    fs::create_directories(data());
    // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before the caller goes on.
    std::ofstream(file(), std::ios::binary) << text;
  }
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    // Iterating a folder that does not exist would throw, and before the first write there is
    // none.
    if (!fs::exists(data())) return out;
    for (const auto& e : fs::directory_iterator(data())) {
      // rfind with start position 0 can only match at the beginning, so this is a prefix test;
      // whatever follows "corrupt-" is left open.
      if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) out.push_back(e.path());
    }
    return out;
  }

  fs::path root_;
  std::string previous_;
};

// Compares bytes because == treats -0.0f and 0.0f as equal and would hide a lost sign.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(PlayerPrefsTest, ValuesSurviveARestartWithTheirTypes) {
  PlayerPrefs::SetString("name", "Ada");
  PlayerPrefs::SetInt("level", -42);
  PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetFloat("whole", 3.0f);
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();

  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
  EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f);
  // A float stored as 3.0 is still a float, not an int.
  EXPECT_EQ(PlayerPrefs::GetInt("whole", 7), 7);
  // Another type's getter returns its default.
  EXPECT_EQ(PlayerPrefs::GetInt("name", 5), 5);
  // The check works in both directions: the stored int -42 is not converted to a float either, so
  // the default 1.5 comes back.
  EXPECT_EQ(PlayerPrefs::GetFloat("level", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("level", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
  EXPECT_TRUE(PlayerPrefs::HasKey("level"));
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

  // Setting another type replaces the entry.
  PlayerPrefs::SetString("level", "ten");
  // The old int -42 must be gone; a key holds one value of one type at a time.
  EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 0);
  EXPECT_EQ(PlayerPrefs::GetString("level"), "ten");
}

TEST_F(PlayerPrefsTest, FloatsSurviveBitForBit) {
  // The list covers the edges of the float range, including the smallest denormal, negative zero
  // and both infinities, for which JSON has no number.
  const std::vector<float> values = {0.1f,
                                     1.f / 3.f,
                                     -0.0f,
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     -123456.789f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  for (size_t i = 0; i < values.size(); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]);
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(SameBits(PlayerPrefs::GetFloat("f" + std::to_string(i)), values[i])) << values[i];
  }
  // NaN is unequal to itself, so the test asks only that it is still NaN, not that its bits match.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
}

TEST_F(PlayerPrefsTest, ChangesStayInMemoryUntilSave) {
  PlayerPrefs::SetInt("coins", 10);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
  EXPECT_FALSE(fs::exists(file()));
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << "unsaved changes are lost on restart";
}

TEST_F(PlayerPrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  // Saving without changes counts as success, yet it must not create an empty file.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(fs::exists(file())) << "nothing to save";

  PlayerPrefs::SetInt("coins", 10);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Replace the file behind the cache's back; saves without changes must not touch it.
  WriteRaw(R"({"coins": 99})");
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("coins", 10);  // same value: no change
  EXPECT_TRUE(PlayerPrefs::Save());
  // The hand-written 99 is still there byte for byte, which proves that neither of the two saves
  // wrote the cached 10.
  EXPECT_EQ(files::ReadAll(file()), R"({"coins": 99})");

  PlayerPrefs::SetInt("coins", 11);
  ASSERT_TRUE(PlayerPrefs::Save());
  const auto saved = nlohmann::json::parse(*files::ReadAll(file()));
  // A real change writes the cached state over the file, so 11 replaces 99 without the file being
  // read again first.
  EXPECT_EQ(saved, nlohmann::json({{"coins", 11}}));
}

TEST_F(PlayerPrefsTest, AnIndentedFileOfAnOlderVersionReadsAndTheNextSaveWritesItCompact) {
  WriteRaw("{\n  \"coins\": 5,\n  \"name\": \"Ada\",\n  \"volume\": 0.5\n}\n");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  PlayerPrefs::SetInt("coins", 6);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Compares the full text: no spaces or indentation, one closing newline, and the untouched
  // entries carried over with the changed one.
  EXPECT_EQ(files::ReadAll(file()), "{\"coins\":6,\"name\":\"Ada\",\"volume\":0.5}\n");
}

// No sleeps: each step below must wait for, or take over, the background save it follows.
TEST_F(PlayerPrefsTest, BackgroundSavesLandInOrderBeforeAReloadOrASave) {
  for (int i = 1; i <= 50; ++i) {
    PlayerPrefs::SetInt("coins", i);
    PlayerPrefs::SaveInBackground();
    // Reloads at 10, 20, 30, 40 and 50. If a reload did not wait for the pending background save,
    // it could read an older count, such as 9 instead of 10.
    if (i % 10 == 0) {
      Restart();
      EXPECT_EQ(PlayerPrefs::GetInt("coins"), i);
    }
  }
  PlayerPrefs::SetString("name", "last");
  PlayerPrefs::SaveInBackground();
  // No value changed since the background save was requested, but when Save returns the file must
  // already hold the newest state.
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(nlohmann::json::parse(*files::ReadAll(file())), nlohmann::json({{"coins", 50}, {"name", "last"}}));
}

TEST_F(PlayerPrefsTest, InterruptedSaveKeepsThePreviousFileAndRetries) {
  PlayerPrefs::SetInt("coins", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Keeps the exact bytes of the good file, to compare with after the failed save.
  const auto before = files::ReadAll(file());

  PlayerPrefs::SetInt("coins", 2);
  LogCapture capture;
  // Arms a single failure: the first Save below fails at its rename and the second succeeds
  // without disarming anything.
  files::testing::FailNextRenameForTest();
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(capture.Count(LogType::Error), 1);
  EXPECT_EQ(files::ReadAll(file()), before);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2) << "memory keeps the change";

  ASSERT_TRUE(PlayerPrefs::Save()) << "the change is still pending";
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideLoggedAndNeverOverwritten) {
  // Besides broken syntax, the list holds valid JSON that is no valid prefs file: a root that is
  // not an object, unsupported value types, 1e40 beyond the float maximum of about 3.4e38, and
  // 99999999999 beyond the int maximum of 2147483647. The last entry has bytes that are not UTF-8.
  const std::vector<std::string> bad = {"{not json",
                                        "[1, 2]",
                                        "",
                                        "\"text\"",
                                        R"({"a": [1]})",
                                        R"({"a": true})",
                                        R"({"a": null})",
                                        R"({"a": 1e40})",
                                        R"({"a": 99999999999})",
                                        R"({"a": {"float": "lots"}})",
                                        "{\"a\": \"\xff\xfe\"}"};
  for (const std::string& contents : bad) {
    SCOPED_TRACE(contents);
    // Clears the copy moved aside by the previous case, so that exactly one is expected each time.
    fs::remove_all(data());
    WriteRaw(contents);
    Restart();
    // Capturing starts after Restart and still sees the error, because the file is read on the
    // next access and not by the reload itself.
    LogCapture capture;

    EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 7) << "defaults are used";
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(files::ReadAll(moved[0]), contents) << "the bad file is kept as it was";
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(capture.Count(LogType::Error), 1);
    EXPECT_TRUE(capture.Contains(LogType::Error, moved[0].filename().string())) << "the error names the moved file";

    PlayerPrefs::SetInt("a", 1);
    // The path is free after the move, so this save creates a new prefs.json and leaves the bad
    // copy alone.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(files::ReadAll(moved[0]), contents);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  }
}

TEST_F(PlayerPrefsTest, UnreadablePrefsPathIsMovedAside) {
  fs::create_directories(file() / "inner");  // a folder where the file should be
  LogCapture capture;
  // This first access triggers the load, which finds a folder and moves it away with its contents.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  ASSERT_EQ(MovedAside().size(), 1u);
  EXPECT_TRUE(fs::is_directory(MovedAside()[0] / "inner"));
  EXPECT_TRUE(capture.Contains(LogType::Error, MovedAside()[0].filename().string()));
  PlayerPrefs::SetInt("a", 1);
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllPersist) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetString("c", "three");
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::DeleteKey("a");
  // Deleting an unknown key does nothing and must not disturb the save that follows.
  PlayerPrefs::DeleteKey("not there");
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  // Deleting everything leaves a file with an empty object rather than removing the file.
  EXPECT_EQ(nlohmann::json::parse(*files::ReadAll(file())), nlohmann::json::object());
}

TEST_F(PlayerPrefsTest, KeysAndValuesWithOddCharacters) {
  // Each text serves both as a key and as the value of the text before it. The explicit length 10
  // keeps the part after the embedded NUL, which would otherwise end the string.
  const std::vector<std::string> texts = {"",
                                          "with \"quotes\" and 'apostrophes'",
                                          "line one\nline two\r\n\ttab",
                                          "back\\slash",
                                          "{\"looks\": \"like json\"}",
                                          "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xF0\x9F\x97\x9D",
                                          std::string("nul\0inside", 10)};
  for (size_t i = 0; i < texts.size(); ++i) {
    // The modulo wraps around: with seven texts, the last one (index 6) gets texts[0], the empty
    // string, as its value.
    PlayerPrefs::SetString(texts[i], texts[(i + 1) % texts.size()]);
  }
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(PlayerPrefs::GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]) << i;
  }

  LogCapture capture;
  PlayerPrefs::SetString("bad\xC3", "x");
  PlayerPrefs::SetString("good", "bad\xED\xA0\x80");  // a UTF-16 surrogate
  PlayerPrefs::SetInt("\xC0\xAF", 1);                  // overlong
  // One error for each refused call, whether the invalid UTF-8 is in the key or in the value.
  EXPECT_EQ(capture.Count(LogType::Error), 3);
  // A refused value leaves no entry behind, not even an empty one.
  EXPECT_FALSE(PlayerPrefs::HasKey("good"));
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, ChangingTheDataFolderSwitchesPrefs) {
  PlayerPrefs::SetInt("coins", 5);
  ASSERT_TRUE(PlayerPrefs::Save());
  Application::SetDataFolder(root_ / "other");
  // The new folder has no prefs yet, so the cached 5 of the old folder must not show through.
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  PlayerPrefs::SetInt("coins", 9);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(fs::exists(root_ / "other" / "prefs.json"));
  Application::SetDataFolder(data());
  // Switching back needs no explicit reload, and the 9 saved in the other folder has not touched
  // this one.
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);

  LogCapture capture;
  Application::SetDataFolder("");
  // An empty folder is refused with an error and the previous folder stays in use.
  EXPECT_EQ(Application::persistentDataPath(), data().string());
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

TEST_F(PlayerPrefsTest, ConcurrentUseFromSeveralThreads) {
  constexpr int kThreads = 6;
  constexpr int kKeys = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kKeys; ++i) {
        // The thread number is part of the key, so no two threads write the same entry and each
        // can expect to read back its own value.
        const std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
        PlayerPrefs::SetInt(key, i);
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), i);
        // Saves at 0, 50, 100 and 150, which makes 24 saves over six threads, overlapping with the
        // writes of the others.
        if (i % 50 == 0) PlayerPrefs::Save();
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kKeys; ++i) {
      // All 1200 entries must be in the file. The default -1 is never a stored value, so a lost
      // key cannot pass.
      ASSERT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "-" + std::to_string(i), -1), i);
    }
  }
}

}  // namespace
}  // namespace engine
