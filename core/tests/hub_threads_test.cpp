// Hub add and remove racing from several threads: no change is lost, raises see whole lists.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "core/HubEvent.h"

using namespace game;

namespace {

HubEvent<int> g_raced{"Test.Raced"};

constexpr int kThreads = 8;
constexpr int kPerThread = 200;

struct Counter {
  std::atomic<int> calls{0};
  void OnValue(int) { calls.fetch_add(1, std::memory_order_relaxed); }
};

template <class F>
void RunTogether(int threads, F&& body) {
  std::latch start(threads);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      start.arrive_and_wait();
      body(t);
    });
  for (auto& th : pool) th.join();
}

}  // namespace

TEST(HubThreads, ConcurrentAddsAndRemovesLoseNoHandler) {
  // Every thread adds its own handlers, removes every other one again, and adds a duplicate of the
  // first: each step races with all the other threads.
  std::vector<Counter> counters(kThreads * kPerThread);
  RunTogether(kThreads, [&](int t) {
    Counter* mine = &counters[static_cast<size_t>(t * kPerThread)];
    for (int i = 0; i < kPerThread; ++i) g_raced.Add<&Counter::OnValue>(&mine[i]);
    for (int i = 0; i < kPerThread; i += 2) g_raced.Remove<&Counter::OnValue>(&mine[i]);
    g_raced.Add<&Counter::OnValue>(&mine[1]);
  });
  EXPECT_EQ(g_raced.HandlerCount(), static_cast<size_t>(kThreads * (kPerThread / 2 + 1)));
  g_raced.Raise(1);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i) {
      const int expected = i % 2 == 0 ? 0 : (i == 1 ? 2 : 1);
      ASSERT_EQ(counters[static_cast<size_t>(t * kPerThread + i)].calls.load(), expected) << "thread " << t << " handler " << i;
    }
  RunTogether(kThreads, [&](int t) {
    Counter* mine = &counters[static_cast<size_t>(t * kPerThread)];
    for (int i = 1; i < kPerThread; i += 2) g_raced.Remove<&Counter::OnValue>(&mine[i]);
    g_raced.Remove<&Counter::OnValue>(&mine[1]);
  });
  EXPECT_FALSE(g_raced.HasHandlers());
}

TEST(HubThreads, TokensAndSubscriptionsFromManyThreadsAreAllRemoved) {
  std::atomic<int> calls{0};
  std::vector<std::vector<HubToken>> tokens(kThreads);
  RunTogether(kThreads, [&](int t) {
    for (int i = 0; i < kPerThread; ++i)
      tokens[static_cast<size_t>(t)].push_back(g_raced.Add([&calls](int) { calls.fetch_add(1); }));
    HubSubscription sub = g_raced.Subscribe([&calls](int) { calls.fetch_add(1000000); });
  });  // every subscription went with its thread
  g_raced.Raise(0);
  EXPECT_EQ(calls.load(), kThreads * kPerThread);
  RunTogether(kThreads, [&](int t) {
    for (HubToken token : tokens[static_cast<size_t>(t)]) g_raced.Remove(token);
  });
  EXPECT_FALSE(g_raced.HasHandlers());
}

TEST(HubThreads, ARaiseDuringChangesRunsOneWholeList) {
  // One thread raises (the main thread of the game) while others add and remove their handlers.
  // A fixed handler stays in place throughout and is called exactly once per raise.
  Counter fixed;
  g_raced.Add<&Counter::OnValue>(&fixed);
  std::vector<Counter> churn(kThreads);
  std::atomic<bool> done{false};
  std::atomic<int> finished{0};
  int raises = 0;
  RunTogether(kThreads + 1, [&](int t) {
    if (t == kThreads) {
      do {
        g_raced.Raise(raises);
        ++raises;
      } while (!done.load());
      return;
    }
    for (int i = 0; i < 300; ++i) {
      g_raced.Add<&Counter::OnValue>(&churn[static_cast<size_t>(t)]);
      g_raced.Remove<&Counter::OnValue>(&churn[static_cast<size_t>(t)]);
    }
    if (finished.fetch_add(1) + 1 == kThreads) done.store(true);
  });
  EXPECT_EQ(fixed.calls.load(), raises);
  EXPECT_EQ(g_raced.HandlerCount(), 1u);
  g_raced.Remove<&Counter::OnValue>(&fixed);
  EXPECT_FALSE(g_raced.HasHandlers());
}
