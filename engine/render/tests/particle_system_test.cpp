// ParticleSystem play states, lifetimes after stopping, children, bursts and scene data.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  // A stopped looping system emitting 10 per second, not playing on awake.
  ParticleSystem* Make(const char* name, float lifetime, GameObject* parent = nullptr) {
    GameObject* go = world.Spawn(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "added at run time, it plays on awake";
    // Stopped and cleared before the settings change, so no particle made with the default
    // settings is left to upset a count. The false keeps the stop to this system.
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    // The module is a handle on the system, not a copy of its settings, so what is set through
    // this local variable takes effect on the system.
    auto main = ps->main();
    main.set_playOnAwake(false);
    main.set_startLifetime(lifetime);
    ps->emission().set_rateOverTime(10.f);
    return ps;
  }
  test::TestWorld world;
};

TEST_F(ParticleTest, AliveAfterStopUntilTheLastParticleDies) {
  struct Case {
    float lifetime;
    ParticleSystemStopBehavior behavior;
    float aliveFor;  // seconds after the stop
  };
  // The youngest particle was emitted just before the stop, so the system stays alive for about
  // one full lifetime after it. Clearing removes the particles at once, hence 0.
  for (const Case& c : {Case{1.f, ParticleSystemStopBehavior::StopEmitting, 1.f},
                        Case{2.5f, ParticleSystemStopBehavior::StopEmitting, 2.5f},
                        Case{2.5f, ParticleSystemStopBehavior::StopEmittingAndClear, 0.f}}) {
    ParticleSystem* ps = Make("Sparks", c.lifetime);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    world.Seconds(1.f);
    // One second at 10 per second; the margin of one allows for a particle due right at either
    // end.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->Stop(true, c.behavior);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isStopped());
    if (c.aliveFor > 0.f) {
      EXPECT_TRUE(ps->IsAlive());
      // The end is caught between two checks, 0.1 s before and 0.1 s after it: for a lifetime of
      // 2.5 s, alive at 2.4 s and gone at 2.6 s.
      world.Seconds(c.aliveFor - 0.1f);
      EXPECT_TRUE(ps->IsAlive()) << "lifetime " << c.lifetime;
      EXPECT_GT(ps->particleCount(), 0);
    }
    world.Seconds(0.2f);
    EXPECT_FALSE(ps->IsAlive()) << "lifetime " << c.lifetime;
    EXPECT_EQ(ps->particleCount(), 0);
    Object::DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleTest, ChildrenFollowWhenAsked) {
  ParticleSystem* parent = Make("Effect", 1.f);
  // The child's particles live three times as long as the parent's, which opens a window in which
  // only the child has any left.
  ParticleSystem* child = Make("Glow", 3.f, parent->gameObject());
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  // Both are reset here so that the next Play, with its default argument, is what starts the
  // child.
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  world.Seconds(1.f);
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
  // 1.5 s after the stop is past the parent's 1 s lifetime but well short of the child's 3 s.
  world.Seconds(1.5f);
  EXPECT_FALSE(parent->IsAlive(false)) << "its own particles are gone";
  EXPECT_TRUE(parent->IsAlive()) << "the child's still live";
  EXPECT_TRUE(parent->IsAlive(true));
  child->gameObject()->SetActive(false);
  EXPECT_FALSE(parent->IsAlive()) << "a deactivated child is stopped and cleared";
  parent->Play();
  EXPECT_FALSE(child->isPlaying()) << "children on inactive objects are left out";
  child->Play();
  EXPECT_FALSE(child->IsAlive()) << "nor does an inactive system play by itself";
}

TEST_F(ParticleTest, NonLoopingSystemStopsAfterDurationAndLastParticle) {
  ParticleSystem* ps = Make("Puff", 0.5f);
  auto main = ps->main();
  main.set_loop(false);
  main.set_duration(1.f);
  ps->Play();
  // Emission ends at 1 s and the last particle lives until about 1.5 s. At 1.2 s the system is
  // therefore playing without emitting; at 1.6 s it has gone to stopped by itself, with no call to
  // Stop.
  world.Seconds(1.2f);
  EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  world.Seconds(0.4f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, BurstsEmitAtTheirTimes) {
  struct Case {
    ParticleSystem::Burst burst;
    float seconds;
    int expected;
  };
  // A burst of 5 with 3 cycles 0.1 s apart fires at 0, 0.1 and 0.2 s: 15 particles by 0.25 s, but
  // only 10 by 0.15 s. An expected value of -1 marks the case with a random count, which is
  // checked as a range from 2 to 4.
  for (const Case& c : {Case{{0.f, 30.f}, 0.05f, 30}, Case{{0.5f, 30.f}, 0.4f, 0}, Case{{0.5f, 30.f}, 0.6f, 30},
                        Case{{0.f, 5.f, 3, 0.1f}, 0.25f, 15}, Case{{0.f, 5.f, 3, 0.1f}, 0.15f, 10},
                        Case{{0.f, {2.f, 4.f}}, 0.05f, -1}}) {
    // A lifetime of 10 s outlasts each case, so no particle dies before it is counted.
    ParticleSystem* ps = Make("Burst", 10.f);
    ps->emission().set_rateOverTime(0.f);
    ps->emission().SetBursts({c.burst});
    EXPECT_EQ(ps->emission().burstCount(), 1);
    ps->Play();
    world.Seconds(c.seconds);
    if (c.expected >= 0) {
      EXPECT_EQ(ps->particleCount(), c.expected) << c.burst.time() << " x" << c.burst.cycleCount();
    } else {
      EXPECT_GE(ps->particleCount(), 2);
      EXPECT_LE(ps->particleCount(), 4);
    }
    Object::DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleTest, LoopingSystemRepeatsItsBursts) {
  // Particles live 0.1 s and bursts come 1 s apart, so the count is back at zero before the next
  // burst and each rise stands for one burst.
  ParticleSystem* ps = Make("Pulse", 0.1f);
  ps->main().set_duration(1.f);
  ps->emission().set_rateOverTime(0.f);
  ps->emission().SetBursts({ParticleSystem::Burst(0.f, 1.f)});
  ps->Play();
  int emitted = 0, last = 0;
  // Three seconds at 60 frames each, plus five frames so that the burst at 3 s falls inside the
  // loop.
  for (int frame = 0; frame < 60 * 3 + 5; ++frame) {
    world.Frames(1);
    if (ps->particleCount() > last) ++emitted;
    last = ps->particleCount();
  }
  EXPECT_EQ(emitted, 4) << "at 0, 1, 2 and 3 s";
}

TEST_F(ParticleTest, PlayOnAwakePauseAndEmit) {
  GameObject* go = world.Spawn("Flames");
  // The object is made inactive before the component is added, which holds back the play on awake
  // until activation.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying()) << "playOnAwake plays on activation";
  world.Seconds(0.5f);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  // Count and time are noted at the pause. A full second then passes, enough for a running system
  // to change both.
  const int count = ps->particleCount();
  const float t = ps->time();
  world.Seconds(1.f);
  EXPECT_EQ(ps->particleCount(), count);
  EXPECT_FLOAT_EQ(ps->time(), t);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  world.Frames(1);
  EXPECT_GT(ps->time(), t) << "resumes where it paused";
  world.log().Clear();
  // The duration cannot change while the system plays: the call logs an error and the value stays
  // at 5. After the stop below, the same call is accepted.
  ps->main().set_duration(2.f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Setting the duration while system is still playing"));
  EXPECT_FLOAT_EQ(ps->main().duration(), 5.f);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->main().set_duration(2.f);
  EXPECT_FLOAT_EQ(ps->main().duration(), 2.f);
  ps->main().set_startLifetime(0.5f);
  // Emit works on a stopped system without starting it. The seven particles still age and die,
  // which is why the lifetime is cut to 0.5 s first and 0.6 s is enough to wait.
  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 7);
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_FALSE(ps->isPlaying());
  world.Seconds(0.6f);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, SceneFieldsConfigureTheModules) {
  // A lifetime given as an object with min and max becomes a range between two constants.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Smoke", "components": [{"id": 2, "type": "ParticleSystem",
      "fields": {"main": {"duration": 2, "loop": false, "startLifetime": {"min": 1, "max": 3},
                          "startColor": {"r": 1, "g": 0, "b": 0, "a": 1}, "playOnAwake": true, "startDelay": 0.5},
                 "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]}}}]}]})");
  auto* ps = GameObject::Find("Smoke")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  auto main = ps->main();
  EXPECT_FLOAT_EQ(main.duration(), 2.f);
  EXPECT_FALSE(main.loop());
  EXPECT_EQ(main.startLifetime().mode(), ParticleSystemCurveMode::TwoConstants);
  EXPECT_FLOAT_EQ(main.startLifetime().constantMax(), 3.f);
  EXPECT_EQ(main.startColor().color(), Color::red());
  EXPECT_TRUE(ps->isPlaying());
  world.Seconds(0.4f);
  EXPECT_EQ(ps->particleCount(), 0) << "the start delay holds emission back";
  EXPECT_TRUE(ps->IsAlive());
  // 0.6 s have passed in all. The burst's time of 0 counts from the end of the 0.5 s delay, so it
  // has fired by now.
  world.Seconds(0.2f);
  EXPECT_EQ(ps->particleCount(), 12);
  // The burst came at 0.5 s and its longest-lived particle dies by 3.5 s; the clock now stands at
  // 4.1 s.
  world.Seconds(3.5f);
  EXPECT_FALSE(ps->IsAlive()) << "every drawn lifetime is at most 3 s";
}

}  // namespace
