/*
 * Drives a coroutine scheduler by hand and checks when each kind of wait resumes, how routines
 * nest, stop and fail, and when their frames are destroyed. A test starts small routines that
 * append to a log or set flags, advances the static clock and the ticks, then compares what was
 * recorded. Guard objects inside the frames count destructions, which shows that a stopped routine
 * is really gone and not merely idle. The clock must move before the ticks run, and whatever a
 * routine refers to must outlive its frame, so frames are cleared before that state dies.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// Counts destructions of frame locals.
struct Guard {
  // Points outside the coroutine frame, since the count is read after the frame has been
  // destroyed.
  int* destroyed;
  explicit Guard(int& counter) : destroyed(&counter) {}
  // Without copies, one Guard in a frame adds exactly one to the count.
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard() { ++*destroyed; }
};

// Shared by a test and the routine it starts. The test can assign `self` only after Start returns,
// so a routine must get past its first suspension before it uses the handle.
struct Probe {
  int destroyed = 0;
  bool afterStop = false;
  bool reached = false;
  Coroutine self;
};

class CoroutineTest : public ::testing::Test {
 protected:
  // The clock is static and would carry over from one test to the next, so it is reset on both
  // sides of each test.
  void SetUp() override {
    Time::Reset();
    s.set_errorHandler([this](const std::exception& e) { errors.push_back(e.what()); });
  }
  void TearDown() override {
    s.Clear();
    Time::Reset();
  }

  // One frame the way the frame loop runs it: clock first, then the Update and end-of-frame ticks.
  void Frame(float dt = 0.25f) {
    // Scaled and unscaled clocks advance separately: at timeScale 0 a frame of 0.25 adds 0.25 to
    // unscaledTime and realtime but nothing to time. Calling a tick without this step means still
    // being in the same frame.
    Time::State& t = Time::state();
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.unscaledTime += dt;
    t.realtime += dt;
    t.time += dt * t.timeScale;
    ++t.frameCount;
    s.TickUpdate();
    s.TickEndOfFrame();
  }

  // State the coroutines write to is declared before the scheduler, so frames still alive at
  // TearDown (destroyed by its Clear) never touch a dead test-body local.
  Log errors;
  Log log;
  int destroyed = 0;
  int othersDestroyed = 0;
  Probe p;
  CoroutineScheduler s;
  int ownerA = 0, ownerB = 0;
};

// Uses both spellings of a one-frame wait, `co_await NextFrame{}` and `co_yield nullptr`; the log
// shows which one has been passed.
IEnumerator Steps(Log& log) {
  log.push_back("1");
  co_await NextFrame{};
  log.push_back("2");
  co_yield nullptr;
  log.push_back("3");
}

// The co_return is what makes this function a coroutine, as it has no other coroutine keyword.
IEnumerator Immediate(Log& log) {
  log.push_back("ran");
  co_return;
}

// Never ends by itself, so the counter rises only when the scheduler destroys the frame. The guard
// is built when the body first runs; a routine that never started adds nothing.
IEnumerator Forever(int& destroyed) {
  Guard g(destroyed);
  for (;;) co_await NextFrame{};
}

// Start itself runs the body up to the first wait, hence "1" before any tick. After the end the
// handle still tests true; only IsRunning tells that the routine is over.
TEST_F(CoroutineTest, StartRunsToTheFirstSuspensionAndNextFrameWaitsOneFrame) {
  Coroutine c = s.Start(&ownerA, Steps(log));
  EXPECT_EQ(log, Log{"1"});
  EXPECT_TRUE(s.IsRunning(c));
  s.TickUpdate();  // same frame: not yet
  EXPECT_EQ(log, Log{"1"});
  Frame();
  EXPECT_EQ(log, (Log{"1", "2"}));
  Frame();
  EXPECT_EQ(log, (Log{"1", "2", "3"}));
  EXPECT_TRUE(c);
  EXPECT_FALSE(s.IsRunning(c));
  EXPECT_EQ(s.CountFor(&ownerA), 0);
}

// A true handle means the start was accepted, not that something is still running; a default
// handle is false.
TEST_F(CoroutineTest, RoutineThatNeverSuspendsGivesAValidDoneHandle) {
  Coroutine c = s.Start(&ownerA, Immediate(log));
  EXPECT_EQ(log, Log{"ran"});
  EXPECT_TRUE(c);
  EXPECT_FALSE(s.IsRunning(c));
  s.Stop(c);  // harmless
  EXPECT_FALSE(Coroutine{});
  EXPECT_FALSE(s.IsRunning(Coroutine{}));
}

TEST_F(CoroutineTest, EmptyRoutineIsRefusedWithAnError) {
  Coroutine c = s.Start(&ownerA, IEnumerator{});
  EXPECT_FALSE(c);
  ASSERT_EQ(errors.size(), 1u);
}

// The predicate is first called at the await itself (calls becomes 1, false) and next by an Update
// tick (2, true).
IEnumerator PollsTwice(int& calls, Log& log) {
  co_await WaitUntil{[&calls] { return ++calls > 1; }};
  log.push_back("child");
}

IEnumerator SpawnsInTick(CoroutineScheduler& s, int& calls, Log& log) {
  co_await NextFrame{};
  s.Start(nullptr, PollsTwice(calls, log));
  co_await WaitForEndOfFrame{};
  // Started during an end-of-frame tick, waiting for the end of frame: not this one.
  s.Start(nullptr, [](Log& l) -> IEnumerator {
    co_await WaitForEndOfFrame{};
    l.push_back("eof child");
  }(log));
}

// In frame 1 the Update tick starts the child, whose await makes calls 1, and the end-of-frame
// tick starts the second child. Were either picked up by the tick that started it, calls would be
// 2 or the log filled a frame early. Frame 2 then finishes both.
TEST_F(CoroutineTest, CoroutineStartedDuringATickIsNotResumedByThatTick) {
  int calls = 0;
  s.Start(nullptr, SpawnsInTick(s, calls, log));
  Frame();
  EXPECT_EQ(calls, 1);  // checked at the await only
  EXPECT_TRUE(log.empty());
  Frame();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log, (Log{"child", "eof child"}));
}

IEnumerator Timed(bool realtime, float seconds, bool& done) {
  if (realtime)
    co_await WaitForSecondsRealtime{seconds};
  else
    co_await WaitForSeconds{seconds};
  done = true;
}

// Expected counts follow from 0.25 s frames: at half speed a frame adds 0.125 s, so 1 s takes 8;
// 0.6 s is passed at 0.75, the third frame. Zero and negative waits still cost one frame, even
// while paused.
TEST_F(CoroutineTest, TimedWaitsFollowTheirClock) {
  struct Case {
    const char* name;
    bool realtime;
    float timeScale;
    float seconds;
    int frames;  // frames of 0.25 s until it resumes; 0 = not within 12
  };
  const Case cases[] = {
      {"scaled", false, 1.f, 1.f, 4},
      {"scaled at half speed", false, 0.5f, 1.f, 8},
      {"scaled while paused", false, 0.f, 1.f, 0},
      {"realtime", true, 1.f, 1.f, 4},
      {"realtime while paused", true, 0.f, 1.f, 4},
      {"zero seconds", false, 1.f, 0.f, 1},
      {"zero seconds while paused", false, 0.f, 0.f, 1},
      {"zero realtime seconds", true, 0.f, 0.f, 1},
      {"negative seconds", false, 1.f, -3.f, 1},
      {"between frames", false, 1.f, 0.6f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    Time::set_timeScale(c.timeScale);
    bool done = false;
    s.Start(nullptr, Timed(c.realtime, c.seconds, done));
    s.TickUpdate();  // the tick of the frame it was started in
    EXPECT_FALSE(done);
    int frames = 0;
    // The limit of 12 ends the loop for the paused scaled wait, whose clock never moves; the check
    // below turns that into 0.
    while (!done && frames < 12) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(done ? frames : 0, c.frames);
    s.Clear();  // before `done` goes
  }
}

// The wait object is a member and is awaited again on each pass. Run uses `this`, so its coroutine
// has to be stopped before the Blinker goes.
struct Blinker {
  WaitForSeconds wait{0.5f};
  int blinks = 0;
  IEnumerator Run() {
    for (;;) {
      co_await wait;
      ++blinks;
    }
  }
};

TEST_F(CoroutineTest, StoredWaitForSecondsIsReusable) {
  Blinker b;
  s.Start(&b, b.Run());
  for (int frame = 1; frame <= 8; ++frame) {
    Frame();
    EXPECT_EQ(b.blinks, frame / 2) << "frame " << frame;
  }
  // The wait under way began with 0.5 s and gives the fifth blink at frame 10. The next one takes
  // 1 s and would end at frame 14, past the last frame run here, 12; with 0.5 s there would be six
  // blinks.
  b.wait.seconds = 1.f;  // read at each await
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(b.blinks, 5);
  s.StopAll(&b);
}

// The comparison of the two doubles always holds, so the predicate's result is just `flag`, which
// the caller may flip while the routine waits.
IEnumerator Conditional(const bool& flag, bool until, Log& log) {
  log.push_back("wait");
  // Captures too big for std::function's inline buffer: the predicate lives on the heap.
  const double big = 1.0, bigger = 2.0;
  if (until)
    co_await WaitUntil{[&flag, big, bigger] { return flag && big < bigger; }};
  else
    co_await WaitWhile{[&flag, big, bigger] { return flag && big < bigger; }};
  log.push_back("done");
}

TEST_F(CoroutineTest, WaitUntilAndWaitWhileCheckEveryUpdate) {
  for (bool until : {true, false}) {
    SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
    // WaitUntil waits for true and WaitWhile for false, so the opposite of `until` keeps either
    // one waiting, and setting flag to `until` releases it.
    bool flag = !until;  // condition not met
    Log seen;
    s.Start(nullptr, Conditional(flag, until, seen));
    Frame();
    Frame();
    EXPECT_EQ(seen, Log{"wait"});
    flag = until;
    s.TickFixedUpdate();
    s.TickEndOfFrame();
    EXPECT_EQ(seen, Log{"wait"});  // Update only
    s.TickUpdate();
    EXPECT_EQ(seen, (Log{"wait", "done"}));

    Log met;
    s.Start(nullptr, Conditional(flag, until, met));  // already met: no suspension
    EXPECT_EQ(met, (Log{"wait", "done"}));
  }
}

// The first call, at the await, returns false and suspends the routine. The second comes from the
// tick and throws, yet the error must come out of the co_await expression for this catch to see
// it.
IEnumerator PredicateThrows(Log& log) {
  int calls = 0;
  try {
    co_await WaitUntil{[&calls]() -> bool {
      if (++calls == 2) throw std::runtime_error("bad predicate");
      return false;
    }};
  } catch (const std::exception& e) {
    log.push_back(e.what());
  }
  co_await WaitUntil{std::function<bool()>{}};  // empty: logged, not waiting
  log.push_back("end");
}

TEST_F(CoroutineTest, PredicateErrorsSurfaceAtTheAwait) {
  s.Start(nullptr, PredicateThrows(log));
  Frame();
  EXPECT_EQ(log, (Log{"bad predicate", "end"}));
  EXPECT_EQ(errors.size(), 1u);  // the empty predicate
}

IEnumerator Phases(Log& log) {
  co_await WaitForFixedUpdate{};
  log.push_back("fixed");
  co_await WaitForEndOfFrame{};
  log.push_back("end of frame");
  co_await WaitForEndOfFrame{};
  log.push_back("next end of frame");
}

// The second end-of-frame wait begins inside an end-of-frame tick, so that tick must not complete
// it as well; it takes one more frame.
TEST_F(CoroutineTest, PhaseWaitsResumeOnlyInTheirTick) {
  s.Start(nullptr, Phases(log));
  s.TickUpdate();
  s.TickEndOfFrame();
  EXPECT_TRUE(log.empty());
  s.TickFixedUpdate();
  EXPECT_EQ(log, Log{"fixed"});
  s.TickFixedUpdate();
  s.TickUpdate();
  s.TickEndOfFrame();  // waited from a fixed step: the end of this frame
  EXPECT_EQ(log, (Log{"fixed", "end of frame"}));
  Frame();
  EXPECT_EQ(log, (Log{"fixed", "end of frame", "next end of frame"}));
}

// `id` is taken by value because the frame outlives the temporary string built from the caller's
// literal; a reference would dangle after the first suspension.
IEnumerator Inner(Log& log, std::string id, int& destroyed) {
  Guard g(destroyed);
  log.push_back(id + " start");
  co_await NextFrame{};
  log.push_back(id + " end");
}

IEnumerator Outer(Log& log, int& destroyed) {
  log.push_back("outer");
  co_await Inner(log, "a", destroyed);
  log.push_back("between");
  co_await Inner(log, "b", destroyed);
  log.push_back("outer end");
}

// A child's end hands control back to the parent within the same tick, so one frame logs "a end",
// "between" and "b start". Parent and child count as a single coroutine for the owner.
TEST_F(CoroutineTest, NestedRoutinesRunInlineAndTheParentContinuesWhenTheyEnd) {
  Coroutine c = s.Start(&ownerA, Outer(log, destroyed));
  EXPECT_EQ(log, (Log{"outer", "a start"}));
  Frame();
  EXPECT_EQ(log, (Log{"outer", "a start", "a end", "between", "b start"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(s.CountFor(&ownerA), 1);  // one coroutine, however deep
  Frame();
  EXPECT_EQ(log.back(), "outer end");
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(s.IsRunning(c));
}

// The count is 1 because only the first Inner had begun; Outer holds no guard.
TEST_F(CoroutineTest, StoppingTheParentDestroysTheNestedChild) {
  Coroutine c = s.Start(&ownerA, Outer(log, destroyed));
  s.Stop(c);
  EXPECT_EQ(destroyed, 1);
  Frame();
  EXPECT_EQ(log, (Log{"outer", "a start"}));
}

// With 0 frames the loop body is skipped and the throw comes on the first run, though the function
// is still a coroutine.
IEnumerator ThrowsAfter(int frames, std::string what) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  throw std::runtime_error(what);
}

IEnumerator CatchesNested(Log& log) {
  try {
    co_await ThrowsAfter(1, "inner failed");
  } catch (const std::exception& e) {
    log.push_back(e.what());
  }
  co_await ThrowsAfter(0, "uncaught");
  log.push_back("unreachable");
}

// Both failures fall in one frame: the first child throws after its wait and is caught, then the
// second throws at once and, with no catch around it, ends the routine and reaches the error
// handler.
TEST_F(CoroutineTest, NestedExceptionsReachTheParentThenTheScheduler) {
  Coroutine c = s.Start(nullptr, CatchesNested(log));
  EXPECT_TRUE(errors.empty());
  Frame();
  EXPECT_EQ(log, Log{"inner failed"});
  EXPECT_EQ(errors, Log{"uncaught"});
  EXPECT_FALSE(s.IsRunning(c));
}

IEnumerator AwaitsHandle(Coroutine target, Log& log, std::string id) {
  co_await target;
  log.push_back(id);
}

TEST_F(CoroutineTest, AwaitingAHandleResumesRightAfterTheTargetFinishes) {
  // A freed low slot puts the waiter ahead of its target in the table.
  Coroutine spare = s.Start(nullptr, Forever(destroyed));
  // Taking the lower slot matters: a scan in table order passes the waiter before the target ends,
  // so a waiter that was merely polled would resume a tick late.
  Coroutine target = s.Start(nullptr, Steps(log));
  s.Stop(spare);
  s.Start(nullptr, AwaitsHandle(target, log, "waiter"));
  Frame();
  EXPECT_EQ(log, (Log{"1", "2"}));
  Frame();
  EXPECT_EQ(log, (Log{"1", "2", "3", "waiter"}));  // same tick as the end

  Log now;
  s.Start(nullptr, AwaitsHandle(target, now, "done target"));
  s.Start(nullptr, AwaitsHandle(Coroutine{}, now, "null target"));
  EXPECT_EQ(now, (Log{"done target", "null target"}));
}

// Unlike a normal end, Stop does not run the waiters from inside its own call, so the code calling
// Stop never finds other routines running in the middle of it.
TEST_F(CoroutineTest, AwaitingAStoppedHandleResumesAtTheNextUpdate) {
  Coroutine target = s.Start(nullptr, Forever(destroyed));
  s.Start(nullptr, AwaitsHandle(target, log, "waiter"));
  s.Stop(target);
  EXPECT_TRUE(log.empty());
  s.TickUpdate();
  EXPECT_EQ(log, Log{"waiter"});
}

// `self` is a reference because the handle does not exist until Start returns; the first wait
// leaves time for the assignment.
IEnumerator AwaitsItself(const Coroutine& self, Log& log) {
  co_await NextFrame{};
  co_await self;
  log.push_back("went on");
}

// The await reports one error and falls through, so the routine goes on in the same frame.
TEST_F(CoroutineTest, AwaitingItsOwnHandleIsAnErrorNotADeadlock) {
  Coroutine self;
  self = s.Start(nullptr, AwaitsItself(self, log));
  Frame();
  EXPECT_EQ(log, Log{"went on"});
  EXPECT_EQ(errors.size(), 1u);
}

// A name matches only together with its owner, and every match is stopped. The running count shows
// it: 2 after the name, 3 after the handle, whose second Stop changes nothing, and 5 after the
// owner.
TEST_F(CoroutineTest, StopByHandleByNameAndByOwner) {
  s.Start(&ownerA, Forever(destroyed), "Spin");
  s.Start(&ownerA, Forever(destroyed), "Spin");
  Coroutine other = s.Start(&ownerA, Forever(destroyed), "Other");
  s.Start(&ownerB, Forever(destroyed), "Spin");
  s.Start(&ownerB, Forever(destroyed));
  EXPECT_EQ(s.CountFor(&ownerA), 3);

  s.StopByName(&ownerA, "Spin");
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(s.CountFor(&ownerA), 1);
  EXPECT_EQ(s.CountFor(&ownerB), 2);  // same name, other owner: untouched

  s.StopByName(&ownerB, "");  // unnamed coroutines are not matched
  EXPECT_EQ(s.CountFor(&ownerB), 2);

  s.Stop(other);
  s.Stop(other);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(s.CountFor(&ownerA), 0);

  s.StopAll(&ownerB);
  EXPECT_EQ(destroyed, 5);
  EXPECT_EQ(s.Count(), 0);
}

// A handle identifies one run, not a slot, so the old handle neither equals the new one nor
// reaches it.
TEST_F(CoroutineTest, StaleHandleDoesNotStopTheCoroutineThatReusedItsSlot) {
  Coroutine old = s.Start(nullptr, Forever(destroyed));
  s.Stop(old);
  Coroutine reused = s.Start(nullptr, Forever(destroyed));
  s.Stop(old);
  EXPECT_TRUE(s.IsRunning(reused));
  EXPECT_FALSE(old == reused);
}

// A running frame cannot be destroyed under its own feet. Stop makes IsRunning false at once, but
// the frame goes only when control next reaches an await.
IEnumerator StopsItself(CoroutineScheduler& s, Probe& p) {
  Guard g(p.destroyed);
  co_await NextFrame{};
  s.Stop(p.self);
  p.afterStop = s.IsRunning(p.self) == false;  // runs on to the next suspension
  co_await WaitUntil{[] { return true; }};       // already met, but still the end of it
  p.reached = true;
}

TEST_F(CoroutineTest, RoutineStoppingItselfEndsAtItsNextSuspension) {
  p.self = s.Start(&ownerA, StopsItself(s, p));
  Frame();
  EXPECT_TRUE(p.afterStop);
  EXPECT_FALSE(p.reached);
  EXPECT_EQ(p.destroyed, 1);
  EXPECT_EQ(s.CountFor(&ownerA), 0);
  Frame();
  EXPECT_FALSE(p.reached);
}

// The first predicate call happens inside Start, before `p.self` is set, so the stop waits for the
// second. The lambda is part of the frame being stopped, which therefore has to survive until the
// call returns.
IEnumerator StoppedByItsPredicate(CoroutineScheduler& s, Probe& p) {
  Guard g(p.destroyed);
  co_await WaitUntil{[&s, &p, calls = 0]() mutable {
    if (++calls == 2) s.Stop(p.self);
    return false;
  }};
  p.reached = true;
}

TEST_F(CoroutineTest, PredicateStoppingItsOwnRoutineEndsIt) {
  p.self = s.Start(&ownerA, StoppedByItsPredicate(s, p));
  Frame();
  EXPECT_EQ(p.destroyed, 1);
  EXPECT_FALSE(p.reached);
  EXPECT_EQ(s.Count(), 0);
}

IEnumerator StopsItsOwner(CoroutineScheduler& s, const void* owner, Probe& p, Log& log) {
  Guard g(p.destroyed);
  co_await NextFrame{};
  s.Start(owner, Forever(p.destroyed));  // started, then stopped with the rest
  s.StopAll(owner);
  EXPECT_EQ(s.CountFor(owner), 0);
  co_await Inner(log, "never started", p.destroyed);  // being stopped: the child does not run
  p.reached = true;
}

// The stopping routine sits between two others of its owner, so slots on both sides are emptied
// while the tick is walking the table. The last Frame checks that ticking still works afterwards.
TEST_F(CoroutineTest, RoutineStoppingAllOfItsOwnerMidRun) {
  s.Start(&ownerA, Forever(othersDestroyed));
  s.Start(&ownerA, StopsItsOwner(s, &ownerA, p, log));
  s.Start(&ownerA, Forever(othersDestroyed));
  s.Start(&ownerB, Forever(othersDestroyed));
  Frame();
  EXPECT_FALSE(p.reached);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(p.destroyed, 2);  // its own guard and the new routine's; the child never started
  EXPECT_EQ(othersDestroyed, 2);
  EXPECT_EQ(s.CountFor(&ownerA), 0);
  EXPECT_EQ(s.CountFor(&ownerB), 1);
  Frame();
}

// `self` is the handle of the whole coroutine, so stopping it from the child ends the parent too.
IEnumerator StopsItselfFromNested(CoroutineScheduler& s, Probe& p, Log& log) {
  Guard g(p.destroyed);
  co_await [](CoroutineScheduler& sc, Probe& pr) -> IEnumerator {
    Guard inner(pr.destroyed);
    co_await NextFrame{};
    sc.Stop(pr.self);
    co_await NextFrame{};
    pr.reached = true;
  }(s, p);
  log.push_back("parent went on");
}

// The child runs on to its second wait, then both frames go, one guard each. The second Frame
// would expose a frame that was still resumed.
TEST_F(CoroutineTest, NestedChildStoppingItsRoutine) {
  p.self = s.Start(nullptr, StopsItselfFromNested(s, p, log));
  Frame();
  Frame();
  EXPECT_EQ(p.destroyed, 2);
  EXPECT_FALSE(p.reached);
  EXPECT_TRUE(log.empty());
}

// Destructor that calls back into the scheduler while its frame is being destroyed.
struct Meddler {
  CoroutineScheduler* s;
  Coroutine victim;
  int* destroyed;
  Coroutine* spawned;
  ~Meddler() {
    s->Stop(victim);
    *spawned = s->Start(nullptr, Forever(*destroyed));
  }
};

// The Meddler is built in place, so its destructor, which stops and starts routines, runs exactly
// once.
IEnumerator Meddles(CoroutineScheduler& s, Coroutine victim, int& destroyed, Coroutine& spawned) {
  Meddler m{&s, victim, &destroyed, &spawned};
  for (;;) co_await NextFrame{};
}

// Everything happens inside `s.Stop(m)`: the first destruction counted is the victim's, and the
// routine started from the destructor must survive the call.
TEST_F(CoroutineTest, DestructorsOfAStoppedFrameMayUseTheScheduler) {
  Coroutine spawned;
  Coroutine victim = s.Start(nullptr, Forever(destroyed));
  Coroutine m = s.Start(nullptr, Meddles(s, victim, destroyed, spawned));
  s.Stop(m);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(s.IsRunning(spawned));
  s.Stop(spawned);
  EXPECT_EQ(destroyed, 2);
}

// `throw 42` is not a std::exception, yet it must still reach the handler as one and end only its
// own routine, hence two errors.
TEST_F(CoroutineTest, ExceptionIsReportedAndOnlyThatRoutineEnds) {
  Coroutine bad = s.Start(nullptr, ThrowsAfter(1, "boom"));
  Coroutine good = s.Start(nullptr, Forever(destroyed));
  Coroutine weird = s.Start(nullptr, []() -> IEnumerator {
    co_await NextFrame{};
    throw 42;
  }());
  Frame();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "boom");
  EXPECT_FALSE(s.IsRunning(bad));
  EXPECT_FALSE(s.IsRunning(weird));
  EXPECT_TRUE(s.IsRunning(good));
}

// The capture has to exist before Start, because this routine throws during its first run, inside
// that call.
TEST_F(CoroutineTest, WithoutAHandlerExceptionsGoToTheDebugLog) {
  s.set_errorHandler({});
  LogCapture capture;
  s.Start(nullptr, ThrowsAfter(0, "to the console"));
  EXPECT_EQ(capture.Count(LogType::Exception), 1);
  EXPECT_TRUE(capture.Contains("to the console"));
}

struct Restarter {
  CoroutineScheduler* s;
  Coroutine* result;
  int* destroyed;
  ~Restarter() { *result = s->Start(nullptr, Forever(*destroyed)); }
};

// Locals die in reverse order, so the Restarter tries its Start before the Guard counts.
IEnumerator StartsWhenCleared(CoroutineScheduler& s, Coroutine& result, int& destroyed) {
  Guard g(destroyed);
  Restarter r{&s, &result, &destroyed};
  for (;;) co_await NextFrame{};
}

// The three destructions are the plain Forever, the Inner child of Outer, and the routine with the
// Restarter. The refused Forever never runs, so it has no guard to count and its handle stays
// null.
TEST_F(CoroutineTest, ClearDestroysEveryFrameAndRefusesNewOnes) {
  Coroutine restarted;
  s.Start(&ownerA, Forever(destroyed));
  s.Start(&ownerB, Outer(log, destroyed));
  s.Start(nullptr, StartsWhenCleared(s, restarted, destroyed));
  s.Clear();
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_FALSE(restarted);
  EXPECT_EQ(errors.size(), 1u);  // the refused start
  Frame();
  EXPECT_EQ(log, (Log{"outer", "a start"}));
}

// Clear, like Stop, lets the calling routine run on to its next wait, so `afterStop` is set but
// `reached` is not.
IEnumerator ClearsTheWorld(CoroutineScheduler& s, Probe& p) {
  Guard g(p.destroyed);
  co_await NextFrame{};
  s.Clear();
  p.afterStop = true;
  co_await NextFrame{};
  p.reached = true;
}

// Routines before and after the caller in start order are cleared too: two guards from them and
// one from the caller make 3.
TEST_F(CoroutineTest, ClearFromInsideACoroutine) {
  s.Start(nullptr, Forever(destroyed));
  s.Start(nullptr, ClearsTheWorld(s, p));
  s.Start(nullptr, Forever(destroyed));
  Frame();
  EXPECT_TRUE(p.afterStop);
  EXPECT_FALSE(p.reached);
  EXPECT_EQ(p.destroyed + destroyed, 3);
  EXPECT_EQ(s.Count(), 0);
}

}  // namespace
