// A writer killed at random moments: the next run always finds the last or the next save, never an
// unreadable one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

#include "core/CoreTypes.h"
#include "engine/core/Archive.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"

using namespace game;

namespace {

// Each save holds its number and a payload whose size and letter follow from it.
struct CrashSave {
  int Counter = 0;
  int Iteration = 0;
  std::string Payload;
  void Serialize(engine::Archive& a) {
    a("Counter", Counter);
    a("Iteration", Iteration);
    a("Payload", Payload);
  }
  static CrashSave Make(int counter, int iteration) {
    // The payload runs from 1 KiB to 64 KiB and then starts over, so successive saves differ in
    // length as well as content. For example counter 27 at iteration 65 gives 2048 times 'b'.
    return {counter, iteration, std::string(1024 * (iteration % 64 + 1), static_cast<char>('a' + counter % 26))};
  }
  // Rebuilds the payload from the two numbers, so a mix of two saves or a shortened payload shows
  // up as a difference.
  bool Consistent() const {
    const CrashSave expected = Make(Counter, Iteration);
    return Payload == expected.Payload;
  }
};

// Gathers short reads and retries interrupted ones. False means an error or the end of the pipe
// before `size` bytes arrived.
bool ReadFully(int fd, void* out, size_t size) {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The child: save, flush, report the number; again with more content, until killed.
[[noreturn]] void SaveUntilKilled(ISaveStore& store, int firstCounter, int reportFd) {
  ::signal(SIGPIPE, SIG_DFL);  // the parent gone: die at the next report
  for (int i = 0; i < 1'000'000; ++i) {
    const int counter = firstCounter + i;
    store.Save(SaveKey::SaveGame, CrashSave::Make(counter, i));
    store.Flush();
    // The report must follow the flush: a number in the pipe then means that save is complete,
    // which the parent's check relies on. _exit leaves without running the exit handlers and
    // destructors inherited from the parent.
    if (::write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) ::_exit(2);
  }
  ::_exit(0);
}

// Spins instead of sleeping, since a sleep can overshoot delays this short by a wide margin.
void SpinFor(std::chrono::microseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
  }
}

TEST(StoreCrash, AWriterKilledAtRandomMomentsLeavesTheLastOrTheNextSave) {
  engine::test::TestWorld world;
  RegisterCoreTypes();
  RegisterPersistenceTypes();
  engine::RuntimeInitialize::RunBeforeFirstScene();
  ISaveStore* store = PrefsStore::Instance();
  ASSERT_NE(store, nullptr);

  // The seed is fixed, so the delays repeat from run to run, though the exact point where the kill
  // lands still varies.
  std::mt19937 random(20240611u);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  int found = 0;  // the save the previous round left
  constexpr int kKills = 60;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      // Numbering continues from the save found last, so a leftover of an earlier round can't pass
      // for a new one.
      SaveUntilKilled(*store, found + 1, fds[1]);
    }
    ::close(fds[1]);
    int reported = 0;
    // Blocks until the first save is reported, so there is a complete save to find however short
    // the delay turns out.
    const bool started = ReadFully(fds[0], &reported, sizeof reported);
    SpinFor(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Reads the remaining reports to find the last one. The loop ends because the child is dead
    // and the parent has closed its own write end; with that end open, read would wait forever.
    for (int next = 0; ReadFully(fds[0], &next, sizeof next);) reported = next;
    ::close(fds[0]);
    ASSERT_TRUE(started) << "round " << round << ": the writer ended before its first save";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

    // The parent's preferences still hold what they had before the fork, so they must be read
    // again from the file the child wrote.
    engine::PlayerPrefs::Reload();
    const std::optional<CrashSave> save = store->Load<CrashSave>(SaveKey::SaveGame);
    ASSERT_TRUE(save) << "round " << round << ": no readable save";
    // If 41 was the last report, a kill before save 42 took effect leaves 41, and a kill between
    // its flush and its report leaves 42. Anything else means a lost or misplaced save.
    EXPECT_TRUE(save->Counter == reported || save->Counter == reported + 1)
        << "round " << round << ": found save " << save->Counter << ", last reported " << reported;
    EXPECT_TRUE(save->Consistent()) << "round " << round;
    found = save->Counter;
  }
  // Readable saves alone are not enough: the rounds must also have logged no error and left no
  // file with "corrupt" in its name.
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
  for (const auto& entry : std::filesystem::directory_iterator(world.dataFolder()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

}  // namespace
