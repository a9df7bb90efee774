/*
 * Exercises file replacement, reading, setting files aside and folder locking on a real temporary
 * folder. The central promise is that a target holds either its old or its new contents, with no
 * temporary file left after a write, even if the final rename fails. Listing a folder's exact
 * names is how leftovers are found, and LogCapture shows which failures are reported. Locks held
 * through separately opened descriptors stand in for other processes, while one test forks actual
 * writers.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test programs running at once, and the counter separates tests
    // within one program.
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("engine-files-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can be reused, so a folder left by an earlier run may already have this name.
    fs::remove_all(root_);
    fs::create_directories(root_);
    Debug::set_consoleEnabled(false);
  }
  void TearDown() override {
    // Disarms the hook in case a test ended before a write used it up; otherwise the next test's
    // first write would fail.
    files::testing::FailNextRenameForTest(false);
    DateTime::ResetNowSource();
    Debug::set_consoleEnabled(true);
    // With an error code, remove_all reports a failed cleanup here instead of throwing.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Writes directly, without the functions under test, to set up existing files. Binary mode keeps
  // the bytes as given.
  static void WriteRaw(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }
  // A set, because directory iteration has no fixed order. Comparing it whole catches unexpected
  // files as well as missing ones.
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path root_;
};

TEST_F(FilesTest, WriteAtomicCreatesFoldersAndReplacesWithoutLeftovers) {
  // Neither a nor b exists yet, so the first write has to create both.
  const fs::path target = root_ / "a" / "b" / "save.json";
  LogCapture capture;
  ASSERT_TRUE(files::WriteAtomic(target, "first"));
  EXPECT_EQ(files::ReadAll(target), "first");
  ASSERT_TRUE(files::WriteAtomic(target, "second, longer than the first"));
  EXPECT_EQ(files::ReadAll(target), "second, longer than the first");
  ASSERT_TRUE(files::WriteAtomic(target, ""));
  // An empty file gives an empty string, not the missing value that an absent file gives.
  EXPECT_EQ(files::ReadAll(target), "");
  EXPECT_EQ(Names(target.parent_path()), std::set<std::string>{"save.json"});
  EXPECT_EQ(capture.Count(), 0);
}

TEST_F(FilesTest, BinaryDataRoundTrips) {
  std::string data;
  // Runs through all 256 byte values about 781 times, including zero bytes and line ends that text
  // handling could cut or change.
  for (int i = 0; i < 200'000; ++i) data += static_cast<char>(i % 256);
  ASSERT_TRUE(files::WriteAtomic(root_ / "blob.bin", data));
  EXPECT_EQ(files::ReadAll(root_ / "blob.bin"), data);
}

TEST_F(FilesTest, InterruptedWriteLeavesThePreviousFileIntact) {
  const fs::path target = root_ / "save.json";
  ASSERT_TRUE(files::WriteAtomic(target, "old contents"));

  LogCapture capture;
  // Makes the last step fail after the new data has been written, which is the point where old
  // contents would be lost if the target were written in place.
  files::testing::FailNextRenameForTest();
  EXPECT_FALSE(files::WriteAtomic(target, "new contents"));
  EXPECT_EQ(files::ReadAll(target), "old contents");
  EXPECT_EQ(Names(root_), std::set<std::string>{"save.json"}) << "no temporary file left";
  // The error must name the target, the path the caller knows, whatever temporary name was in use.
  EXPECT_TRUE(capture.Contains(LogType::Error, target.string()));

  // The hook fires once.
  EXPECT_TRUE(files::WriteAtomic(target, "new contents"));
  EXPECT_EQ(files::ReadAll(target), "new contents");
}

TEST_F(FilesTest, InterruptedFirstWriteCreatesNothing) {
  files::testing::FailNextRenameForTest();
  LogCapture capture;
  EXPECT_FALSE(files::WriteAtomic(root_ / "fresh.json", "x"));
  EXPECT_TRUE(Names(root_).empty());
}

TEST_F(FilesTest, StaleTemporaryFileFromACrashIsReplaced) {
  const fs::path target = root_ / "save.json";
  // Longer than the new data, so reusing the file without truncating it would leave a tail of
  // garbage after "good".
  WriteRaw(root_ / "save.json.tmp", "half-written garbage from a crash, longer than the data");
  ASSERT_TRUE(files::WriteAtomic(target, "good"));
  EXPECT_EQ(files::ReadAll(target), "good");
  EXPECT_EQ(Names(root_), std::set<std::string>{"save.json"});
}

TEST_F(FilesTest, WriteFailuresReturnFalseAndLog) {
  fs::create_directories(root_ / "folder" / "inside");
  WriteRaw(root_ / "plain", "a file, not a folder");
  // In turn: the target is itself a folder, its parent is a plain file, and the path ends in a
  // separator and so has no file name.
  const fs::path cases[] = {root_ / "folder", root_ / "plain" / "child.json", root_ / "dir" / ""};
  for (const fs::path& p : cases) {
    LogCapture capture;
    EXPECT_FALSE(files::WriteAtomic(p, "data")) << p;
    EXPECT_EQ(capture.Count(LogType::Error), 1) << p;
  }
  EXPECT_TRUE(fs::is_directory(root_ / "folder" / "inside")) << "a folder in the way is not touched";
  EXPECT_EQ(files::ReadAll(root_ / "plain"), "a file, not a folder");
  // A write that was refused must not leave a temporary file next to the folder either.
  EXPECT_FALSE(fs::exists(root_ / "folder.tmp"));
}

TEST_F(FilesTest, ReadAllMissingIsQuietUnreadableIsLogged) {
  LogCapture capture;
  // A missing file is an ordinary answer, so nothing is logged; a path that exists but cannot be
  // read, such as a folder, is an error.
  EXPECT_FALSE(files::ReadAll(root_ / "missing.json").has_value());
  EXPECT_EQ(capture.Count(), 0);
  fs::create_directories(root_ / "folder");
  EXPECT_FALSE(files::ReadAll(root_ / "folder").has_value());
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

TEST_F(FilesTest, MoveAsideRenamesWithATimestampAndStaysUnique) {
  // 480,000 hours are exactly 20,000 days after the epoch. With the clock frozen, both moves below
  // get the same timestamp and must be told apart in another way.
  DateTime::SetNowSource([] { return std::chrono::system_clock::time_point(std::chrono::hours(480'000)); });
  const fs::path bad = root_ / "prefs.json";
  WriteRaw(bad, "bad one");
  const auto first = files::MoveAside(bad, "corrupt");
  ASSERT_TRUE(first);
  EXPECT_FALSE(fs::exists(bad));
  EXPECT_EQ(first->parent_path(), root_);
  EXPECT_TRUE(std::regex_match(first->filename().string(), std::regex(R"(prefs\.json\.corrupt-\d{8}-\d{6})")))
      << first->filename();
  // The stamp is in local time, so the expected name is built from Now, not from a fixed text that
  // would hold in one zone only.
  EXPECT_EQ(first->filename().string(), "prefs.json.corrupt-" + DateTime::Now().ToString("yyyyMMdd-HHmmss"));

  WriteRaw(bad, "bad two");  // same second: the name must not collide
  const auto second = files::MoveAside(bad, "corrupt");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->filename().string(), first->filename().string() + "-1");
  EXPECT_EQ(files::ReadAll(*first), "bad one");
  EXPECT_EQ(files::ReadAll(*second), "bad two");

  LogCapture capture;
  // Unlike ReadAll, moving a missing file is reported, since there is nothing to set aside.
  EXPECT_FALSE(files::MoveAside(root_ / "missing", "corrupt").has_value());
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

// The leftovers go at the first write to the target, or when a reader asks before any write (the
// target is left as it is); a write in progress and other files stay.
TEST_F(FilesTest, LeftoversOfCrashedWritersGoAndAWriteInProgressIsLeftAlone) {
  struct Case {
    const char* folder;
    bool write;
  };
  const Case cases[] = {{"write", true}, {"read", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = root_ / c.folder;
    fs::create_directories(folder);
    const fs::path target = folder / "save.json";
    WriteRaw(target, "stored");
    WriteRaw(folder / "save.json.tmp-111-0", "a crashed writer's");
    // Differs from the crashed writer's file only by the lock taken below, so the lock, not the
    // name, decides that it stays.
    WriteRaw(folder / "save.json.tmp-222-5", "another process writing now");
    // Starts with the same letters but has no dash after tmp, so a loose prefix match would delete
    // it.
    WriteRaw(folder / "save.json.tmpfile", "not a temporary file of the target");
    WriteRaw(folder / "other.json.tmp-111-1", "another target's");
    const int busy = ::open((folder / "save.json.tmp-222-5").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // A flock belongs to the open file, not to the process, so a second open in this same process
    // meets it as a foreign lock. It must be held until the cleanup has run.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    if (c.write) ASSERT_TRUE(files::WriteAtomic(target, "good"));
    else files::RemoveStaleTemps(target);
    ::close(busy);
    EXPECT_EQ(files::ReadAll(target), c.write ? "good" : "stored");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"save.json", "save.json.tmp-222-5", "save.json.tmpfile",
                                                    "other.json.tmp-111-1"}));
  }
}

// Two processes replacing one file at once: each write lands whole, and a reader never sees a
// mixture, a partial or an empty file.
TEST_F(FilesTest, TwoProcessesReplacingOneFileNeverShowAPartialOne) {
  const fs::path target = root_ / "board.json";
  // At 256 KiB, a write made directly into the target would take long enough for the reader to
  // catch it half done.
  constexpr size_t kSize = 256 * 1024;
  // Written before the fork so that the target exists from the first read on, and a missing file
  // counts as a bad read.
  ASSERT_TRUE(files::WriteAtomic(target, std::string(kSize, 'a')));
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // One child writes only 'b' and the other only 'c', so any whole version consists of a
      // single repeated character.
      const std::string data(kSize, static_cast<char>('b' + c));
      int failures = 0;
      // The child uses no test assertions; it counts failures and passes the result on through its
      // exit code. It then leaves by _exit, because returning would run the fixture's teardown and
      // delete the folder under the others.
      for (int i = 0; i < 150; ++i) failures += files::WriteAtomic(target, data) ? 0 : 1;
      ::_exit(failures > 0 ? 1 : 0);
    }
  }
  int running = 2, badReads = 0, reads = 0;
  int status[2] = {0, 0};
  while (running > 0) {
    const std::optional<std::string> text = files::ReadAll(target);
    ++reads;
    // The size is checked before front() is called, which needs a non-empty string. A byte unlike
    // the first one reveals a mixture of two writes.
    if (!text || text->size() != kSize || text->find_first_not_of(text->front()) != std::string::npos) ++badReads;
    for (int c = 0; c < 2; ++c)
      if (children[c] > 0 && ::waitpid(children[c], &status[c], WNOHANG) == children[c]) {
        // Marks the child as collected. Waiting on it again would fail, and WNOHANG lets the reads
        // go on while a child still runs.
        children[c] = 0;
        --running;
      }
  }
  EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
  // A child killed by a signal has no exit code, so a normal exit is required first.
  for (int c = 0; c < 2; ++c) EXPECT_TRUE(WIFEXITED(status[c]) && WEXITSTATUS(status[c]) == 0) << "writer " << c;
  EXPECT_EQ(Names(root_), std::set<std::string>{"board.json"});
}

TEST_F(FilesTest, WriteAsideKeepsACopyUnderAFreshName) {
  DateTime::SetNowSource([] { return std::chrono::system_clock::time_point(std::chrono::hours(480'000)); });
  const fs::path prefs = root_ / "prefs.json";
  WriteRaw(prefs, "the live file");
  const auto first = files::WriteAside(prefs, "SaveGame.unreadable", "copy one");
  // The clock stands still, so this copy would get the first one's name; the suffix -1 keeps both.
  const auto second = files::WriteAside(prefs, "SaveGame.unreadable", "copy two");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename().string(), "prefs.json.SaveGame.unreadable-" + DateTime::Now().ToString("yyyyMMdd-HHmmss"));
  EXPECT_EQ(second->filename().string(), first->filename().string() + "-1");
  EXPECT_EQ(files::ReadAll(*first), "copy one");
  EXPECT_EQ(files::ReadAll(*second), "copy two");
  // The copies come from the text passed in, and the file they are named after is neither moved
  // nor changed.
  EXPECT_EQ(files::ReadAll(prefs), "the live file");
}

TEST_F(FilesTest, AFolderLockedByAnotherProcessIsRefusedWithItsHolder) {
  // Another open of the lock file stands for another process: flock locks do not stack across opens.
  const fs::path theirs = root_ / "theirs";
  fs::create_directories(theirs);
  // The holder's process id is kept as text in the lock file. The refusal below has to quote it
  // from there, as no such process takes part.
  WriteRaw(theirs / files::kFolderLockName, "4242\n");
  const int other = ::open((theirs / files::kFolderLockName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // LockFolder returns the reason for a refusal, or an empty string on success.
  const std::string refused = files::LockFolder(theirs);
  EXPECT_NE(refused.find("is in use by another game (process 4242)"), std::string::npos) << refused;
  ::close(other);

  const fs::path mine = root_ / "mine" / "data";
  EXPECT_EQ(files::LockFolder(mine), "");
  // The added "/." spells the same folder differently. It must be recognised as already held,
  // since opening and locking the file a second time would collide with the process's own lock.
  EXPECT_EQ(files::LockFolder(mine.string() + "/."), "") << "held already by this process";
  EXPECT_EQ(files::ReadAll(mine / files::kFolderLockName), std::to_string(::getpid()) + "\n");
  const int probe = ::open((mine / files::kFolderLockName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  // A fresh open must be refused, which shows the lock outlives the LockFolder call and is not
  // dropped on return.
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the lock is held";
  ::close(probe);
}

}  // namespace
}  // namespace engine
