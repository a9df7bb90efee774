// Coroutines, delayed calls and awaited tasks as they tie to their behaviour's lifetime.
#include <gtest/gtest.h>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// The tests drive one behaviour that counts what its coroutines, delayed calls and awaited task
// have done, then compare the counters before and after its owner is disabled, deactivated or
// destroyed. Work starts either by a name registered in Reflect or by passing a coroutine straight
// to StartCoroutine. Time moves only when a test steps the world, so each check depends on the
// frames or seconds stepped just before it.
struct Timed : MonoBehaviour {
  int ticks = 0;
  int scaledDone = 0;
  int realtimeDone = 0;
  int afterDelay = 0;
  int repeats = 0;
  int argSeen = -1;

  static void Reflect(TypeBuilder<Timed>& t) {
    t.Method("Tick", &Timed::Tick);
    t.Method("Repeat", &Timed::Repeat);
    t.Coroutine("Count", &Timed::Count);
    t.Coroutine("WithArg", &Timed::WithArg);
  }
  void Tick() { ++ticks; }
  void Repeat() { ++repeats; }
  // Counts before it waits, so the start itself gives a tick and each later resume gives one more.
  IEnumerator Count() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  IEnumerator WithArg(int v) {
    argSeen = v;
    co_return;
  }
  IEnumerator Scaled() {
    co_await WaitForSeconds{1.f};
    ++scaledDone;
  }
  IEnumerator Realtime() {
    co_await WaitForSecondsRealtime{1.f};
    ++realtimeDone;
  }
  // The token ends the wait by throwing, and the catch absorbs it, so a task handed to Forget
  // finishes without an escaping exception.
  Task<> AwaitDelay() {
    try {
      co_await Delay(200, destroyCancellationToken());
      ++afterDelay;  // must not run once the behaviour is gone
    } catch (const OperationCanceledException&) {
    }
  }
};

class Timing : public ::testing::Test {
 protected:
  test::TestWorld world;
};

}  // namespace

TEST_F(Timing, CoroutinesStopWhenTheObjectIsDeactivatedButNotWhenDisabled) {
  auto* t = world.Add<Timed>();
  t->StartCoroutine("Count");
  world.Frames(3);
  // Taken as a baseline because only the growth per frame matters from here: two more frames must
  // add exactly two ticks.
  const int afterThree = t->ticks;
  EXPECT_GE(afterThree, 3);
  t->set_enabled(false);
  world.Frames(2);
  EXPECT_EQ(t->ticks, afterThree + 2);  // a disabled behaviour keeps its coroutines, as the engine does
  // Off and on again with no frame between: deactivation alone must drop the coroutine, and
  // reactivation must not bring it back.
  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  world.Frames(2);
  EXPECT_EQ(t->ticks, afterThree + 2);
}

TEST_F(Timing, CoroutineStopsByNameAndWithItsOwner) {
  auto* t = world.Add<Timed>();
  t->StartCoroutine("Count");
  world.Frames(1);
  t->StopCoroutine("Count");
  const int n = t->ticks;
  world.Frames(2);
  EXPECT_EQ(t->ticks, n);

  t->StartCoroutine("WithArg", 7);
  // Holds with no frame stepped, since a coroutine runs up to its first wait inside
  // StartCoroutine. WithArg has none and is already finished, which leaves Count as the one
  // counted below.
  EXPECT_EQ(t->argSeen, 7);
  t->StartCoroutine("Count");
  EXPECT_EQ(World::coroutines().CountFor(t), 1);
  Object::Destroy(t->gameObject());
  world.Frames(1);
  EXPECT_EQ(World::coroutines().CountFor(t), 0);
}

TEST_F(Timing, StartCoroutineOnInactiveObjectIsRefused) {
  auto* t = world.Add<Timed>();
  t->gameObject()->SetActive(false);
  EXPECT_FALSE(t->StartCoroutine("Count"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "inactive"));
  EXPECT_FALSE(t->StartCoroutine("Nope"));
}

TEST_F(Timing, TimeScaleZeroPausesScaledWaitsButNotRealtimeOnes) {
  auto* t = world.Add<Timed>();
  t->StartCoroutine(t->Scaled());
  t->StartCoroutine(t->Realtime());
  Time::set_timeScale(0.f);
  world.Seconds(2.f);
  EXPECT_EQ(t->scaledDone, 0);
  EXPECT_EQ(t->realtimeDone, 1);
  Time::set_timeScale(1.f);
  // The scaled wait gained nothing during the two paused seconds, so it still needs its full
  // second; 1.1 leaves a margin for frame rounding.
  world.Seconds(1.1f);
  EXPECT_EQ(t->scaledDone, 1);
}

TEST_F(Timing, InvokeAndInvokeRepeatingByName) {
  auto* t = world.Add<Timed>();
  t->Invoke("Tick", 0.5f);
  t->InvokeRepeating("Repeat", 0.f, 0.25f);
  EXPECT_TRUE(t->IsInvoking("Tick"));
  // 0.4 s falls short of Tick's 0.5 s delay, and the next 0.2 s brings the total to 0.6 s, past
  // it. By then Repeat has been due at about 0, 0.25 and 0.5 s, so at least two calls leaves room
  // for rounding.
  world.Seconds(0.4f);
  EXPECT_EQ(t->ticks, 0);
  world.Seconds(0.2f);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_FALSE(t->IsInvoking("Tick"));
  EXPECT_GE(t->repeats, 2);
  t->CancelInvoke("Repeat");
  const int r = t->repeats;
  world.Seconds(1.f);
  EXPECT_EQ(t->repeats, r);
  EXPECT_FALSE(t->IsInvoking());

  // Queuing an unknown name is accepted; the error is looked for after the frame in which the call
  // falls due.
  t->Invoke("Missing", 0.f);
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Missing"));
}

TEST_F(Timing, InvokeDoesNotOutliveItsBehaviour) {
  auto* t = world.Add<Timed>();
  t->Invoke("Tick", 0.1f);
  // Destroys the component alone, leaving its GameObject, so the pending call must be dropped with
  // the behaviour itself. The log is checked because t's counters can't be read any more.
  Object::Destroy(t);
  world.Seconds(0.5f);
  EXPECT_FALSE(world.log().Contains(LogType::Error, "Tick"));
}

TEST_F(Timing, AwaitedDelayEndsWithItsOwner) {
  auto* kept = world.Add<Timed>("kept");
  auto* gone = world.Add<Timed>("gone");
  Forget(kept->AwaitDelay());
  Forget(gone->AwaitDelay());
  // Taken while the object is alive, so the end of the test can ask whether it is gone without
  // reading through the raw pointer. The kept behaviour is the control: 0.5 s is well past the 200
  // ms delay, so its counter must reach 1.
  Ref<Timed> goneRef(gone);
  Object::Destroy(gone->gameObject());
  world.Seconds(0.5f);
  EXPECT_EQ(kept->afterDelay, 1);
  EXPECT_FALSE(goneRef);
}
