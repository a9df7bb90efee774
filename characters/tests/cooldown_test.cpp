// Cooldowns on the realtime clock, the attack behaviour base (pacing, cues, reach) and the
// frame-driven countdown timer.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/Cooldown.h"
#include "characters/tests/characters_fixture.h"
#include "characters/vitals/CountdownTimer.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// 64 frames a second: a frame is exactly 1/64 s, so 32 frames are exactly 500 ms.
class CooldownTest : public CharacterTest {
 protected:
  // The base fixture is set up first, and the frame rate is set after it, so 64 is the rate in
  // force when a test body starts.
  void SetUp() override {
    CharacterTest::SetUp();
    engine::Application::set_targetFrameRate(64);
  }
  void TearDown() override {
    // The time scale is static and the paused rows leave it at 0, so it goes back to 1 before the
    // base tears down. Otherwise the next test would start with scaled time stopped.
    engine::Time::set_timeScale(1.f);
    CharacterTest::TearDown();
  }
};

// Readiness is a strict comparison against realtime: 32 frames are 32 * 15.625 = 500 ms, which
// does not exceed a 500 ms duration, while 33 frames are 515.625 ms. The rows with time scale 0
// expect the same answers, so a cooldown must keep counting while the game is paused.
TEST_F(CooldownTest, ACooldownIsReadyAtOnceThenOnlyOnceMoreThanItsDurationHasPassed) {
  struct Case {
    const char* what;
    float timeScale;
    float durationMs;
    int frames;
    bool ready;
  };
  const Case cases[] = {
      {"exactly the duration is not enough", 1.f, 500.f, 32, false},
      {"one frame more", 1.f, 500.f, 33, true},
      {"515 ms against 515.625 ms passed", 1.f, 515.f, 33, true},
      {"516 ms against 515.625 ms passed", 1.f, 516.f, 33, false},
      {"paused: exactly the duration", 0.f, 500.f, 32, false},
      {"paused: one frame more", 0.f, 500.f, 33, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Time::set_timeScale(c.timeScale);
    Cooldown cooldown;
    cooldown.SetDuration(c.durationMs);
    // Setting a duration does not start the wait. Only Restart does, so the first use is free.
    EXPECT_TRUE(cooldown.IsReady());  // a new cooldown
    cooldown.Restart();
    EXPECT_FALSE(cooldown.IsReady());
    world.Frames(c.frames);
    EXPECT_EQ(cooldown.IsReady(), c.ready);
  }
}

// The animator and the listener write to one shared vector, which makes the order between them
// visible. The log pointer must be set before the first cue, because it is dereferenced without a
// check.
class RecordingAnimator : public engine::MonoBehaviour, public IAttackAnimator {
 public:
  std::vector<std::string>* log = nullptr;
  void PlayAttack() override { log->push_back("animate"); }
};
class RecordingListener : public engine::MonoBehaviour, public IAttackListener {
 public:
  std::vector<std::string>* log = nullptr;
  void OnAttack(int type) override { log->push_back("listener " + std::to_string(type)); }
};

class TestBehaviour : public AttackBehaviour {
 public:
  using AttackBehaviour::AttackBehaviour;
  // The body does nothing but NotifyAttack, so whatever the tests observe after an attack comes
  // from the base class alone.
  void PerformAttack(GameObject*) override { NotifyAttack(); }
};

TEST_F(CooldownTest, AnAttackRestartsTheCooldownAndCuesAnimatorListenerAndCallbackInOrder) {
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  // The interval has to be set before the behaviour is constructed: the cooldown already reads 250
  // ms right after construction, before any attack.
  weapon->AttackInterval = 250.f;
  std::vector<std::string> log;
  GameObject* go = world.Spawn("Monster");
  auto* animator = go->AddComponent<RecordingAnimator>();
  animator->log = &log;
  auto* listener = go->AddComponent<RecordingListener>();
  listener->log = &log;
  auto cooldown = std::make_shared<Cooldown>();
  TestBehaviour behaviour(animator, listener, weapon, cooldown);
  EXPECT_FLOAT_EQ(cooldown->durationMs(), 250.f);  // the interval
  behaviour.SetAttackDone([&] { log.push_back("done"); });
  EXPECT_TRUE(behaviour.IsReady());
  behaviour.PerformAttack(go);
  // The listener receives the type that the weapon asset reports, 32, and the callback comes last,
  // after both cues.
  EXPECT_EQ(log, (std::vector<std::string>{"animate", "listener 32", "done"}));
  EXPECT_FALSE(behaviour.IsReady());
  // Sixteen frames would be exactly 250 ms and still not ready, so the seventeenth is needed.
  world.Frames(17);  // 265.6 ms
  EXPECT_TRUE(behaviour.IsReady());

  // Without animator, listener or callback the attack still paces.
  TestBehaviour bare(nullptr, nullptr, weapon, cooldown);
  // This behaviour shares the cooldown that has just become ready, so the attack must restart it
  // even with nobody to cue. The log staying at three entries shows that the first behaviour's
  // receivers are not reached through it.
  bare.PerformAttack(go);
  EXPECT_FALSE(bare.IsReady());
  EXPECT_EQ(log.size(), 3u);
}

// The percentage is taken from the weapon's interval and not from the current duration: 20 % of
// 1000 is 200, so two calls give 800 and then 600. Compounding would give 640.
TEST_F(CooldownTest, ReducingTheCooldownTakesItsShareOfTheIntervalEachTime) {
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  weapon->AttackInterval = 1000.f;
  auto cooldown = std::make_shared<Cooldown>();
  TestBehaviour behaviour(nullptr, nullptr, weapon, cooldown);
  behaviour.ReduceCooldownPercent(20.f);
  EXPECT_FLOAT_EQ(cooldown->durationMs(), 800.f);
  behaviour.ReduceCooldownPercent(20.f);
  EXPECT_FLOAT_EQ(cooldown->durationMs(), 600.f);
}

TEST_F(CooldownTest, ABehaviourWithoutSettingsOrCooldownReportsAndDoesNothing) {
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  // Both constructors must survive their missing part, a null cooldown here and null settings on
  // the next line.
  TestBehaviour noCooldown(nullptr, nullptr, weapon, std::shared_ptr<ICooldown>{});
  TestBehaviour noSettings(nullptr, nullptr, nullptr, std::make_shared<Cooldown>());
  EXPECT_FALSE(noCooldown.IsReady());
  noSettings.PerformAttack(nullptr);
  // The count is a lower bound over construction and use together, so the test does not fix which
  // call reports which error.
  EXPECT_GE(world.log().Count(engine::LogType::Error), 3);
}

TEST_F(CooldownTest, ATargetIsInReachWithinRangeAndFacedWithin18Degrees) {
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  weapon->AttackRange = 2.f;
  TestBehaviour behaviour(nullptr, nullptr, weapon, std::make_shared<Cooldown>());
  GameObject* attacker = world.Spawn("Attacker");
  attacker->transform()->set_position({1.f, 0.f, 1.f});
  // A yaw of 90 degrees turns the forward axis from +z to +x, which makes zero degrees in the
  // helper below mean straight ahead.
  attacker->transform()->set_rotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));  // facing +x
  const Vector3 from = attacker->transform()->position();
  // Gives a point on the ground plane around the attacker, with the angle measured from +x towards
  // +z. For example off(0, 2) is (1, 0, 1) + (2, 0, 0) = (3, 0, 1).
  const auto off = [&](float degrees, float distance) {
    const float r = degrees * 3.14159265f / 180.f;
    return from + Vector3{std::cos(r), 0.f, std::sin(r)} * distance;
  };
  struct Case {
    const char* what;
    Vector3 point;
    bool inReach;
  };
  // Range is inclusive: 2 is in reach and 2.01 is not. The angled rows stand at distance 1, well
  // inside the range, so only the facing decides them. The last row has a zero offset, which gives
  // no direction to face, and counts as out of reach.
  const Case cases[] = {
      {"exactly at the range", off(0.f, 2.f), true},
      {"just beyond the range", off(0.f, 2.01f), false},
      {"30 degrees off", off(30.f, 1.f), false},
      {"15 degrees off", off(15.f, 1.f), true},
      {"behind", off(180.f, 1.f), false},
      {"the attacker's own position", from, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(behaviour.IsInReach(*attacker->transform(), c.point), c.inReach) << c.what;
  }
}

TEST_F(CooldownTest, ACountdownTimerReportsProgressOverItsDurationAndCompletesOnce) {
  // Replaces the 64 set in SetUp, so 2000 ms now takes about 120 frames.
  engine::Application::set_targetFrameRate(60);
  CountdownTimer timer(2000.f);
  std::vector<float> progress;
  int completed = 0;
  timer.ProgressChanged.Add([&](float p) { progress.push_back(p); });
  timer.Completed.Add([&] { ++completed; });
  timer.Start();
  EXPECT_FALSE(timer.IsDone());
  // The loop runs some 30 frames past the end, so ticks after completion must add neither progress
  // nor a second completion.
  for (int frame = 0; frame < 150; ++frame) {
    world.Frames(1);
    timer.Tick();
  }
  // The one-frame tolerance either way allows for rounding when 1/60 s steps are summed, as 1/60
  // has no exact float form.
  ASSERT_GE(progress.size(), 119u);
  ASSERT_LE(progress.size(), 121u);
  EXPECT_LT(progress.front(), 0.01f);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_GE(progress.back(), 1.f);
  // The last progress value is not clamped to 1. One frame is 1/120 of the two seconds, which
  // bounds the overshoot.
  EXPECT_LT(progress.back(), 1.f + 1.f / 120.f);  // at most one frame over
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(timer.IsDone());
  EXPECT_FALSE(timer.running());

  // A shortened duration moves the fraction, not the remaining time; no duration completes at once.
  CountdownTimer shortened(1000.f);
  shortened.Start();
  // Taking 500 ms off a 1000 ms timer returns 0.5, yet the remaining time still reads 1, in
  // seconds.
  EXPECT_FLOAT_EQ(shortened.ReduceDurationMs(500.f), 0.5f);
  EXPECT_FLOAT_EQ(shortened.remaining(), 1.f);
  CountdownTimer instant(0.f);
  int instantDone = 0;
  instant.Completed.Add([&] { ++instantDone; });
  // Completion is raised inside Start when the duration is zero, so handlers have to be added
  // before Start. The later Tick must not raise it again.
  instant.Start();
  EXPECT_EQ(instantDone, 1);
  instant.Tick();
  EXPECT_EQ(instantDone, 1);
}

}  // namespace
}  // namespace game::character_test
