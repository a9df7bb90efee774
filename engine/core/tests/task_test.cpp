/*
 * Checks when coroutine tasks run, how they end and who frees their frames. A task runs at once up
 * to its first unfinished await; the wait is then held by the current TaskScheduler and resumed
 * from Tick on the test's thread. The fixture installs its own scheduler and drives the simulated
 * clock by hand, so delays are tested without real waiting. Background work runs on a worker
 * thread but hands its result back through the scheduler's queue, which a later Tick empties.
 * Errors that no awaiter takes go to the scheduler's error handler, which collects them in the
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// Lives inside a coroutine and counts up when that coroutine's frame is destroyed, whether it ran
// to its end or was dropped while suspended. Copying is disabled so that each frame counts once.
struct Guard {
  int* destroyed;
  explicit Guard(int& counter) : destroyed(&counter) {}
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard() { ++*destroyed; }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    // Has to happen before a test starts a task, because waits register with the current
    // scheduler.
    previous = TaskScheduler::SetCurrent(&ts);
    ts.set_errorHandler([this](const std::exception& e) { errors.push_back(e.what()); });
  }
  void TearDown() override {
    // Drops the remaining tasks while this scheduler is still the current one; only then is the
    // previous one put back.
    ts.Clear();
    TaskScheduler::SetCurrent(previous);
    Time::Reset();
  }

  // One frame: the clock advances, then the scheduler ticks.
  void Frame(float dt = 0.05f) {
    // The time scale affects deltaTime and time only. The clock moves before Tick, so a delay that
    // ends in this frame completes in this frame.
    Time::State& t = Time::state();
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.unscaledTime += dt;
    t.realtime += dt;
    t.time += dt * t.timeScale;
    ++t.frameCount;
    ts.Tick();
  }

  // Waits (without timing anything) until a worker has queued its result for the main thread.
  void WaitForQueued() {
    // The spin limit turns a lost result into a failed assertion instead of a test that hangs.
    for (long spins = 0; ts.QueuedCount() == 0 && spins < 50'000'000; ++spins) std::this_thread::yield();
    ASSERT_GT(ts.QueuedCount(), 0);
  }

  // Ticks until the task completes; the worker is not timed, only waited for.
  template <class T>
  void TickUntilDone(const Task<T>& t) {
    // The worker's result is only delivered by Tick, so the loop has to keep ticking and not just
    // wait.
    for (long spins = 0; !t.IsCompleted() && spins < 50'000'000; ++spins) {
      ts.Tick();
      std::this_thread::yield();
    }
    ASSERT_TRUE(t.IsCompleted());
  }

  // Declared before ts and so destroyed after it, because the scheduler's error handler writes
  // into this list.
  Log errors;
  TaskScheduler ts;
  TaskScheduler* previous = nullptr;
};

// Logs before and after its wait, so tests can see how far it got. The log is held by reference
// and must outlive the task.
Task<int> DelayedValue(int ms, int value, Log& log) {
  log.push_back("start");
  co_await Delay(ms);
  log.push_back("after");
  co_return value;
}

TEST_F(TaskTest, HotStartRunsToTheFirstAwait) {
  Log log;
  Task<int> t = DelayedValue(100, 7, log);
  EXPECT_EQ(log, Log{"start"});
  EXPECT_FALSE(t.IsCompleted());
  // Asking a pending task for its result does not block; it throws.
  EXPECT_THROW((void)t.Result(), std::logic_error);
}

TEST_F(TaskTest, DelayCompletesOnTheTickAfterItsSimulatedTime) {
  struct Case {
    int ms;
    int frames;  // of 50 ms until complete
  };
  // A delay ends on the first frame at or past its time: 120 ms is not over after two frames (100
  // ms) but is after three (150 ms). Zero and negative delays still take one frame.
  for (Case c : {Case{0, 1}, Case{-5, 1}, Case{50, 1}, Case{100, 2}, Case{120, 3}, Case{1000, 20}}) {
    SCOPED_TRACE(c.ms);
    // Each case starts from time zero, so earlier cases do not shift its clock.
    Time::Reset();
    Log log;
    Task<int> t = DelayedValue(c.ms, c.ms, log);
    EXPECT_FALSE(t.IsCompleted());  // never synchronous, not even for 0
    int frames = 0;
    while (!t.IsCompleted() && frames < 40) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(t.Result(), c.ms);
  }
}

TEST_F(TaskTest, DelayIgnoresTimeScaleAndWaitsForATick) {
  Time::set_timeScale(0.f);
  Task<> t = Delay(100ms);
  // Moves the clock past the 100 ms without ticking, which separates the passing of time from the
  // resuming.
  Time::state().unscaledTime = 5.0;
  EXPECT_FALSE(t.IsCompleted());  // only a tick resumes it
  ts.Tick();
  EXPECT_TRUE(t.IsCompleted());
}

Task<> YieldTwice(int& n) {
  co_await Yield();
  ++n;
  co_await Yield();
  ++n;
}

Task<> DelayZeroTwice(int& n) {
  co_await Delay(0);
  ++n;
  co_await Delay(0);
  ++n;
}

// A wait that starts during a tick must not be served by the same tick. Otherwise the counters
// would jump straight to 2, and a loop that yields would never let the tick end.
TEST_F(TaskTest, WaitQueuedDuringATickResumesOnTheNextOne) {
  int a = 0, b = 0, c = 0, d = 0;
  Task<> t1 = YieldTwice(a);
  Task<> t2 = YieldTwice(b);
  Task<> t3 = DelayZeroTwice(c);
  Task<> t4 = DelayZeroTwice(d);
  EXPECT_EQ(a + b + c + d, 0);
  ts.Tick();
  EXPECT_EQ((std::vector{a, b, c, d}), (std::vector{1, 1, 1, 1}));
  ts.Tick();
  EXPECT_EQ((std::vector{a, b, c, d}), (std::vector{2, 2, 2, 2}));
  EXPECT_TRUE(t1.IsCompleted() && t2.IsCompleted() && t3.IsCompleted() && t4.IsCompleted());
}

Task<int> Add(int a, int b) {
  co_await Delay(10);
  co_return a + b;
}

// The second Add starts only when the first is done, so its delay begins later: 1 + 2 gives 3,
// then 3 + 3 gives 6.
Task<int> Sum3(int a, int b, int c) {
  const int ab = co_await Add(a, b);
  co_return co_await Add(ab, c);
}

// Without the first suspension the exception is thrown during the call itself, but it is stored in
// the returned task and does not reach the caller. The text is taken by value so that the frame
// keeps its own copy across the wait.
Task<int> Throws(std::string what, bool suspendFirst) {
  if (suspendFirst) co_await Yield();
  throw std::runtime_error(what);
}

// Takes the inner task over, so the inner frame lives as long as this one. It catches nothing, so
// an exception from the inner task becomes its own.
Task<int> PlusOne(Task<int> inner) { co_return co_await std::move(inner) + 1; }

Task<std::string> Catches() {
  try {
    co_await Throws("boom", true);
  } catch (const std::runtime_error& e) {
    co_return std::string("caught ") + e.what();
  }
  co_return "not thrown";
}

// The result cannot be copied, so it has to be moved through the task to the awaiter.
Task<std::unique_ptr<int>> MakeBox(int v) {
  co_await Yield();
  co_return std::make_unique<int>(v);
}

Task<int> Unbox() {
  std::unique_ptr<int> box = co_await MakeBox(5);
  co_return *box;
}

TEST_F(TaskTest, ChainedTasksPassResultsAndExceptions) {
  Task<int> sum = Sum3(1, 2, 3);
  Task<std::string> caught = Catches();
  Task<int> propagated = PlusOne(Throws("deep", true));
  Task<int> boxed = Unbox();
  for (int i = 0; i < 4; ++i) Frame();

  EXPECT_EQ(sum.Result(), 6);
  EXPECT_EQ(caught.Result(), "caught boom");
  EXPECT_EQ(boxed.Result(), 5);
  ASSERT_TRUE(propagated.IsFaulted());
  EXPECT_THROW((void)propagated.Result(), std::runtime_error);
  EXPECT_TRUE(errors.empty());  // observed exceptions are not logged
}

// Awaits by reference and reads the result twice, so the first await must not use it up.
Task<int> AwaitTwice(Task<int>& t) { co_return co_await t + co_await t; }

TEST_F(TaskTest, CompletedTasksAreAwaitedWithoutSuspending) {
  Task<int> early = Throws("sync", false);  // throws before its first await
  EXPECT_TRUE(early.IsFaulted());
  Task<int> plus = PlusOne(std::move(early));
  EXPECT_TRUE(plus.IsFaulted());

  Log log;
  Task<int> value = DelayedValue(0, 21, log);
  ts.Tick();
  // The value is already there, so both awaits go straight on without a tick: 21 + 21 = 42.
  Task<int> twice = AwaitTwice(value);
  ASSERT_TRUE(twice.IsCompleted());
  EXPECT_EQ(twice.Result(), 42);
}

Task<int> AwaitsShared(Task<int>& t) { co_return co_await t; }

TEST_F(TaskTest, SecondConcurrentAwaiterIsRejected) {
  Log log;
  Task<int> shared = DelayedValue(0, 1, log);
  Task<int> first = AwaitsShared(shared);
  // The first awaiter is already waiting on the shared task. The second gets a logic_error in its
  // own task, and the first still receives the value.
  Task<int> second = AwaitsShared(shared);
  EXPECT_THROW((void)second.Result(), std::logic_error);
  ts.Tick();
  EXPECT_EQ(first.Result(), 1);
  // A default-constructed task has no coroutine behind it, and awaiting it is an error rather than
  // an endless wait.
  Task<int> empty;
  Task<int> fromEmpty = AwaitsShared(empty);
  EXPECT_THROW((void)fromEmpty.Result(), std::logic_error);
}

Task<> Cancellable(CancellationToken ct, Log& log) {
  log.push_back("before");
  try {
    co_await Delay(1000, ct);
    log.push_back("after");
  } catch (const OperationCanceledException&) {
    log.push_back("canceled");
    // Throwing on is what makes the task end as canceled; swallowing the exception would let it
    // complete normally.
    throw;
  }
}

TEST_F(TaskTest, CancellationThrowsAtTheAwaitOnTheNextTick) {
  CancellationTokenSource cts;
  Log log;
  Task<> t = Cancellable(cts.Token(), log);
  Frame();
  cts.Cancel();
  EXPECT_EQ(log, Log{"before"});  // not synchronously
  // Ticks without moving the clock. Only 50 ms of the 1000 ms have passed, so it is the
  // cancellation that ends the wait.
  ts.Tick();
  EXPECT_EQ(log, (Log{"before", "canceled"}));
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_FALSE(t.IsFaulted());
  EXPECT_THROW(t.Result(), OperationCanceledException);
  EXPECT_EQ(ts.PendingCount(), 0);
}

TEST_F(TaskTest, AlreadyCancelledTokenStillWaitsForATick) {
  CancellationTokenSource cts;
  cts.Cancel();
  Log log;
  Task<> t = Cancellable(cts.Token(), log);
  // The body still runs up to its await, and even a token cancelled beforehand does not make that
  // await throw synchronously.
  EXPECT_FALSE(t.IsCompleted());
  ts.Tick();
  EXPECT_EQ(log, (Log{"before", "canceled"}));
}

// Takes the source by value; the copy shares its state with the original, so cancelling it reaches
// the tokens of the caller's source.
Task<> CancelsOther(CancellationTokenSource cts) {
  co_await Yield();
  cts.Cancel();
}

TEST_F(TaskTest, CancelDuringATickTakesEffectOnTheNextTick) {
  CancellationTokenSource cts;
  Log log;
  Task<> canceller = CancelsOther(cts);
  // Started after the canceller, so its wait is queued behind it. Even so, a cancellation made
  // during the tick is only seen by the next one.
  Task<> victim = Cancellable(cts.Token(), log);
  ts.Tick();
  EXPECT_TRUE(canceller.IsCompleted());
  EXPECT_EQ(log, Log{"before"});
  ts.Tick();
  EXPECT_TRUE(victim.IsCanceled());
}

TEST_F(TaskTest, TokenRegistrations) {
  CancellationTokenSource cts;
  CancellationToken token = cts.Token();
  Log log;
  // Of these callbacks, "disposed" is removed by hand and "scoped" by leaving its block. Cancel
  // then goes backwards: "disposer" runs and removes "victim", "first" runs, and "victim" is no
  // longer there when its turn would come.
  CancellationTokenRegistration victim = token.Register([&log] { log.push_back("victim"); });
  CancellationTokenRegistration first = token.Register([&log] { log.push_back("first"); });
  CancellationTokenRegistration disposed = token.Register([&log] { log.push_back("disposed"); });
  CancellationTokenRegistration disposer = token.Register([&log, &victim] {
    log.push_back("disposer");
    victim.Dispose();  // still pending in this Cancel: must not run
  });
  {
    CancellationTokenRegistration scoped = token.Register([&log] { log.push_back("scoped"); });
  }
  disposed.Dispose();
  EXPECT_FALSE(token.IsCancellationRequested());
  EXPECT_NO_THROW(token.ThrowIfCancellationRequested());

  cts.Cancel();
  // A second Cancel must not run the callbacks again.
  cts.Cancel();
  EXPECT_EQ(log, (Log{"disposer", "first"}));  // latest registered first, each once
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_TRUE(cts.IsCancellationRequested());
  EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);

  bool immediate = false;
  // Registering on a token that is already cancelled runs the callback at once, before Register
  // returns.
  CancellationTokenRegistration afterCancel = token.Register([&immediate] { immediate = true; });
  EXPECT_TRUE(immediate);

  // A token without a source cannot be cancelled, so registering on it is allowed but has no
  // effect.
  CancellationToken none;
  EXPECT_FALSE(none.CanBeCanceled());
  EXPECT_FALSE(none.IsCancellationRequested());
  CancellationTokenRegistration never = none.Register([&log] { log.push_back("never"); });
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TaskTest, CallbackErrorsAreReportedAndTheOthersStillRun) {
  CancellationTokenSource cts;
  bool ran = false;
  auto a = cts.Token().Register([&ran] { ran = true; });
  // Registered last and therefore called first, so its exception comes before the other callback
  // has run.
  auto b = cts.Token().Register([] { throw std::runtime_error("callback failed"); });
  cts.Cancel();
  EXPECT_TRUE(ran);
  EXPECT_EQ(errors, Log{"callback failed"});
}

// An empty failure text means a normal end; otherwise the task throws after its delay, when nobody
// is awaiting it.
Task<> Guarded(int& destroyed, int ms, CancellationToken ct, std::string failure) {
  Guard g(destroyed);
  co_await Delay(ms, ct);
  if (!failure.empty()) throw std::runtime_error(failure);
}

TEST_F(TaskTest, ForgottenTasksLogErrorsAndFreeTheirFrames) {
  CancellationTokenSource cts;
  int destroyed = 0;
  Forget(Guarded(destroyed, 50, {}, ""));
  Forget(Guarded(destroyed, 50, {}, "forgotten failure"));
  Forget(Guarded(destroyed, 5000, cts.Token(), ""));
  Forget(Throws("synchronous failure", false));  // already faulted when forgotten
  // The task had already failed, so its error is reported inside Forget, without a tick.
  EXPECT_EQ(errors, Log{"synchronous failure"});
  EXPECT_EQ(ts.PendingCount(), 6);  // three forgotten tasks, each waiting on a delay task

  Frame();
  // The 50 ms frame ends the two short tasks, one normally and one by exception, and both frames
  // are freed. The third still waits for its 5000 ms.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(errors, (Log{"synchronous failure", "forgotten failure"}));
  cts.Cancel();
  ts.Tick();
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(errors.size(), 2u);  // cancellation is not an error
  EXPECT_EQ(ts.PendingCount(), 0);
}

// Builds a chain of depth + 1 nested frames in which only the innermost waits on a delay. ran
// counts the bodies that got past their await, so 0 means that none was resumed.
Task<> Deep(int depth, int& destroyed, int& ran) {
  Guard g(destroyed);
  if (depth > 0)
    co_await Deep(depth - 1, destroyed, ran);
  else
    co_await Delay(1000);
  ++ran;
}

// The worker stops at the gate until the test opens it, so the test decides when the work ends.
// Both references must outlive the work, not just the task.
Task<int> BlockedWork(std::latch& gate, std::atomic<bool>& finished) {
  co_return co_await RunInBackground([&gate, &finished] {
    gate.wait();
    finished = true;
    return 1;
  });
}

TEST_F(TaskTest, ClearDestroysPendingFramesWithoutRunningThem) {
  int destroyed = 0, ran = 0;
  Forget(Deep(3, destroyed, ran));
  Forget(YieldTwice(ran));
  Task<> held = Deep(0, destroyed, ran);  // owned here, not by the scheduler
  std::latch gate(1);
  std::atomic<bool> finished{false};
  Task<int> background = BlockedWork(gate, finished);
  bool posted = false;
  ts.PostToMainThread([&posted] { posted = true; });

  ts.Clear();
  // Deep(3) accounts for four frames. The fifth guard, in the held task, is not counted because
  // its frame belongs to the test.
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(ts.PendingCount(), 0);

  // Lets the worker finish only after the clear, so that its result arrives late.
  gate.count_down();
  WaitForQueued();
  // Moves the clock past the 1000 ms delays, so a wait that had survived the clear would resume
  // now and raise ran.
  Time::state().unscaledTime = 10.0;
  ts.Tick();
  ts.Tick();
  EXPECT_TRUE(finished);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(posted);
  // The frame still exists, but its wait was dropped by the clear, so nothing completes it any
  // more.
  EXPECT_FALSE(held.IsCompleted());
  EXPECT_FALSE(background.IsCompleted());  // its result belonged to the cleared world
}

// If its frame is destroyed at the second Yield, after stays true; if it were resumed from there,
// after would turn false.
Task<> ClearsTheWorld(TaskScheduler& s, bool& after, int& destroyed) {
  Guard g(destroyed);
  co_await Yield();
  s.Clear();
  after = true;
  co_await Yield();
  after = false;
}

TEST_F(TaskTest, ClearFromInsideATaskWaitsForItToSuspend) {
  int destroyed = 0, ran = 0;
  bool after = false;
  Forget(ClearsTheWorld(ts, after, destroyed));
  Forget(YieldTwice(ran));
  ts.Tick();
  EXPECT_TRUE(after);
  // Clear cannot free the frame that is calling it. The task runs on, sets after, and is destroyed
  // when it suspends at its second Yield, within the same tick.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ran, 0);  // queued behind the clear
  EXPECT_EQ(ts.PendingCount(), 0);
}

TEST_F(TaskTest, DestroyingAPendingTaskUnregistersIt) {
  int destroyed = 0, ran = 0;
  {
    Task<> t = Deep(2, destroyed, ran);
    // Three frames exist, but only the innermost delay is registered; a task held by the caller
    // does not count itself, as a forgotten one does.
    EXPECT_EQ(ts.PendingCount(), 1);
  }
  // Destroying the outer task destroys the inner tasks its frames hold, which makes three guards.
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(ts.PendingCount(), 0);
  Time::state().unscaledTime = 10.0;
  ts.Tick();
  EXPECT_EQ(ran, 0);
}

Task<int> OnWorker(std::thread::id& workerId, std::thread::id& resumedOn, std::latch& gate) {
  const int v = co_await RunInBackground([&workerId, &gate] {
    gate.wait();
    workerId = std::this_thread::get_id();
    return 42;
  });
  // Runs after the await, so this records the thread that resumed the coroutine, not the one that
  // did the work.
  resumedOn = std::this_thread::get_id();
  co_return v;
}

TEST_F(TaskTest, BackgroundResultArrivesOnTheMainThreadTick) {
  std::thread::id workerId, resumedOn;
  std::latch gate(1);
  Task<int> t = OnWorker(workerId, resumedOn, gate);
  // With the gate closed no result can exist, so ticking alone must not complete the task.
  for (int i = 0; i < 3; ++i) ts.Tick();
  EXPECT_FALSE(t.IsCompleted());
  gate.count_down();
  TickUntilDone(t);
  EXPECT_EQ(t.Result(), 42);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
  EXPECT_NE(workerId, std::this_thread::get_id());
}

size_t CountChars(std::string text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

// The function and its arguments are passed separately. The text is moved on, so the worker has
// its own string and does not depend on this frame.
Task<size_t> CountOnWorker(std::string text) { co_return co_await RunInBackground(&CountChars, std::move(text), 'a'); }

TEST_F(TaskTest, BackgroundWorkWithArguments) {
  Task<size_t> t = CountOnWorker(std::string(100, 'a') + "bc");
  TickUntilDone(t);
  EXPECT_EQ(t.Result(), 100u);
}

TEST_F(TaskTest, BackgroundErrorsAndVoidWork) {
  Task<int> failing = RunInBackground([]() -> int { throw std::runtime_error("worker failed"); });
  std::atomic<int> hits{0};
  Task<> plain = RunInBackground([&hits] { ++hits; });
  // An empty function is reported through the task as invalid_argument; the call itself does not
  // throw.
  Task<int> empty = RunInBackground(std::function<int()>{});
  TickUntilDone(failing);
  TickUntilDone(plain);
  EXPECT_THROW((void)failing.Result(), std::runtime_error);
  EXPECT_EQ(hits, 1);
  EXPECT_THROW((void)empty.Result(), std::invalid_argument);
}

TEST_F(TaskTest, TaskDestroyedWhileItsWorkRunsIsNotResumed) {
  std::latch gate(1);
  std::atomic<bool> finished{false};
  { Task<int> t = BlockedWork(gate, finished); }
  // The task is already gone here, but its work cannot be stopped and still runs to the end; gate
  // and finished are declared outside its block for that reason.
  gate.count_down();
  WaitForQueued();
  ts.Tick();  // the late result finds no frame (ASan checks)
  EXPECT_TRUE(finished);
  // The late result is taken off the queue and dropped, not kept for later ticks.
  EXPECT_EQ(ts.QueuedCount(), 0);
}

TEST_F(TaskTest, PostToMainThreadFromAnotherThread) {
  std::thread::id ranOn;
  bool second = false;
  std::thread poster([this, &ranOn, &second] {
    ts.PostToMainThread([&ranOn] { ranOn = std::this_thread::get_id(); });
    ts.PostToMainThread([] { throw std::runtime_error("posted failure"); });
    ts.PostToMainThread([&second] { second = true; });
  });
  // After the join all three callbacks are queued, so one tick must run them all; until then none
  // has run on the posting thread.
  poster.join();
  EXPECT_EQ(ranOn, std::thread::id{});
  ts.Tick();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The exception of the second callback goes to the error handler and does not stop the third.
  EXPECT_TRUE(second);
  EXPECT_EQ(errors, Log{"posted failure"});
}

}  // namespace
