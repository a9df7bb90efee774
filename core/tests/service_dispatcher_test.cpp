// The main-thread dispatcher: order, one-frame delay, failures, the load hook.
#include <gtest/gtest.h>

#include <thread>

#include "core/CoreTypes.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"

using namespace game;

namespace {

// Runs the load hook before each test, so a dispatcher already exists when the first action is
// queued.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
  }
  engine::test::TestWorld world;
};

}  // namespace

TEST_F(Dispatcher, LoadHookCreatesOnePersistentDispatcher) {
  // The hook has already run in SetUp. Running it again, and then EnsureCreated, must leave one
  // component on the one object.
  engine::RuntimeInitialize::RunBeforeFirstScene();
  MainThreadDispatcher::EnsureCreated();
  ASSERT_NE(MainThreadDispatcher::instance(), nullptr);
  EXPECT_EQ(MainThreadDispatcher::instance()->gameObject()->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(engine::GameObject::Find(MainThreadDispatcher::kObjectName)->GetComponents<MainThreadDispatcher>().size(),
            1u);
  world.LoadScene(R"({"objects": []})");
  EXPECT_NE(MainThreadDispatcher::instance(), nullptr);
}

TEST_F(Dispatcher, ActionsFromSeveralThreadsRunNextFrameInEachThreadsOrder) {
  // 4 threads with 200 actions each make 800. How the threads interleave is left open; what counts
  // is that each thread's own actions keep their order.
  constexpr int kThreads = 4, kPerThread = 200;
  std::vector<std::pair<int, int>> ran;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &ran] {
      for (int i = 0; i < kPerThread; ++i) MainThreadDispatcher::Enqueue([t, i, &ran] { ran.emplace_back(t, i); });
    });
  // All threads are joined before the frame, so all 800 actions are queued by then and one drain
  // must run them. The actions run during that frame, which is why ran needs no lock.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(ran.empty());
  world.Frames(1);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPerThread));
  std::vector<int> next(kThreads, 0);
  // next[t] is the index expected from thread t, so a lost, repeated or swapped action shows up as
  // a mismatch.
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++);
}

TEST_F(Dispatcher, ActionPostedDuringADrainRunsOneFrameLater) {
  int first = 0, second = 0;
  MainThreadDispatcher::Enqueue([&] {
    first = engine::Time::frameCount();
    MainThreadDispatcher::Enqueue([&] { second = engine::Time::frameCount(); });
  });
  world.Frames(1);
  // Zero still means that the inner action has not run, although it was queued while the first
  // drain was going on.
  EXPECT_EQ(second, 0);
  world.Frames(1);
  EXPECT_EQ(second, first + 1);
}

TEST_F(Dispatcher, AFailingActionStopsTheBatchAndTheRestRunNextFrameOnce) {
  struct Case {
    const char* name;
    void (*fail)();
    engine::LogType logged;
    const char* text;
  };
  const Case cases[] = {
      {"standard exception", [] { throw std::runtime_error("broken action"); }, engine::LogType::Exception,
       "broken action"},
      {"int", [] { throw 42; }, engine::LogType::Error, "not an exception"},
      {"text", [] { throw "broken"; }, engine::LogType::Error, "not an exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.log().Clear();
    std::vector<int> ran;
    MainThreadDispatcher::Enqueue([&] { ran.push_back(1); });
    MainThreadDispatcher::Enqueue([&] {
      ran.push_back(2);
      c.fail();
    });
    MainThreadDispatcher::Enqueue([&] { ran.push_back(3); });
    world.Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(world.log().Contains(c.logged, c.text));
    // Action 3 is left over from the failed batch when 4 is queued. The result 1, 2, 3, 4 shows
    // that leftovers run ahead of newer actions and that the failed one is not repeated.
    MainThreadDispatcher::Enqueue([&] { ran.push_back(4); });
    world.Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));  // the saved-over action keeps its place
    // Two more frames show that nothing from the batch is run a second time.
    world.Frames(2);
    EXPECT_EQ(ran.size(), 4u);
  }
}

TEST_F(Dispatcher, EmptyActionIsRefusedAndEmptyFramesRunNothing) {
  MainThreadDispatcher::Enqueue(nullptr);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "missing"));
  EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
  world.Frames(3);
}

TEST_F(Dispatcher, BackgroundWorkComesBackThroughTheQueue) {
  std::atomic<bool> done{false};
  int onMain = 0;
  ASSERT_TRUE(MainThreadDispatcher::RunInBackground([&] {
    MainThreadDispatcher::Enqueue([&] { ++onMain; });
    // Set after the enqueue, so once the loop below sees true the action is already in the queue
    // and a single frame is enough.
    done = true;
  }));
  while (!done) std::this_thread::yield();
  world.Frames(1);
  EXPECT_EQ(onMain, 1);
  EXPECT_FALSE(MainThreadDispatcher::RunInBackground(nullptr));
}
