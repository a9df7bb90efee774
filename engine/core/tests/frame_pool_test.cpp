#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/FramePool.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;
using detail::AllocateFrame;
using detail::FreeFrame;
using detail::KeptFrameCount;

class FramePoolTest : public ::testing::Test {
 protected:
  void SetUp() override { detail::ReleaseKeptFrames(); }
  void TearDown() override { detail::ReleaseKeptFrames(); }
};

// A freed frame comes back for a request of its size class, never for a larger one.
TEST_F(FramePoolTest, FreedFramesServeTheirSizeOnly) {
  struct Case {
    size_t size;
    size_t sameClass;  // another size the kept frame must serve
  };
  for (const Case c : {Case{1, 64}, Case{64, 33}, Case{65, 128}, Case{200, 193}, Case{detail::kPooledFrameLimit, 1985}}) {
    SCOPED_TRACE(c.size);
    void* p = AllocateFrame(c.size);
    std::memset(p, 0xAB, c.size);
    FreeFrame(p, c.size);
    EXPECT_EQ(KeptFrameCount(), 1u);
    if (c.size < detail::kPooledFrameLimit) {
      void* larger = AllocateFrame(c.size + 64);
      EXPECT_NE(larger, p);
      std::memset(larger, 0xCD, c.size + 64);
      FreeFrame(larger, c.size + 64);
    }
    void* again = AllocateFrame(c.sameClass);
    EXPECT_EQ(again, p);
    std::memset(again, 0xEF, c.sameClass);
    FreeFrame(again, c.sameClass);
    detail::ReleaseKeptFrames();
  }
}

TEST_F(FramePoolTest, FramesAboveTheLimitGoBackToTheHeap) {
  const size_t big = detail::kPooledFrameLimit + 1;
  void* p = AllocateFrame(big);
  std::memset(p, 0x11, big);
  FreeFrame(p, big);
  EXPECT_EQ(KeptFrameCount(), 0u);
}

// A frame freed by another thread joins that thread's lists; the thread's end gives them back.
TEST_F(FramePoolTest, FrameFreedOnAnotherThreadServesThatThread) {
  void* p = AllocateFrame(100);
  void* reused = nullptr;
  size_t keptThere = 0;
  std::thread worker([&] {
    FreeFrame(p, 100);
    keptThere = KeptFrameCount();
    reused = AllocateFrame(100);
    std::memset(reused, 0x22, 100);
    FreeFrame(reused, 100);
  });
  worker.join();
  EXPECT_EQ(keptThere, 1u);
  EXPECT_EQ(reused, p);
  EXPECT_EQ(KeptFrameCount(), 0u);
}

// Each routine checks that its locals survive its waits while frames are freed and reused around it.
IEnumerator Holds(int id, int& broken, int& finished) {
  int mine[24];
  for (int& v : mine) v = id;
  for (int round = 0; round < 3; ++round) {
    co_await NextFrame{};
    for (int v : mine)
      if (v != id) ++broken;
  }
  ++finished;
}

TEST_F(FramePoolTest, LiveRoutinesNeverShareAFrame) {
  Time::Reset();
  int broken = 0;
  int finished = 0;
  {
    CoroutineScheduler s;
    int owner = 0;
    std::vector<Coroutine> started;
    for (int i = 0; i < 200; ++i) started.push_back(s.Start(&owner, Holds(i, broken, finished)));
    for (int i = 0; i < 200; i += 2) s.Stop(started[static_cast<size_t>(i)]);  // their frames are kept
    EXPECT_GE(KeptFrameCount(), 100u);
    for (int i = 200; i < 300; ++i) s.Start(&owner, Holds(i, broken, finished));  // and reused
    for (int frame = 0; frame < 4; ++frame) {
      ++Time::state().frameCount;
      s.TickUpdate();
    }
    EXPECT_EQ(s.Count(), 0);
  }
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(finished, 200);
  Time::Reset();
}

}  // namespace
