// Reactive effect components over time: the timed layer switch and its two clocks, the hit relay's
// cooldown, the level list test and the two-step relay.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "audio_fx/FxComponentInit.h"
#include "audio_fx/HitReactionRelay.h"
#include "audio_fx/LevelListCondition.h"
#include "audio_fx/TimedLayerSwitch.h"
#include "core/GameEvents.h"
#include "engine/core/DateTime.h"
#include "engine/core/LayerMask.h"
#include "engine/testing/TestWorld.h"

using namespace game;
using engine::GameObject;
using engine::LogType;

namespace {

// ---------------------------------------------------------------------------------------------
// TimedLayerSwitch

constexpr int kEnemyLayer = 9;
constexpr int kHighlightLayer = 12;

// Builds one monster that carries the switch and a separate body whose layer it changes. The
// duration is 2 seconds, so half of it, the limit that the two timing tests probe, is 1 second.
class ReactiveLayerSwitch : public ::testing::Test {
 protected:
  ReactiveLayerSwitch() {
    engine::LayerMask::SetLayerName(kEnemyLayer, "Enemy");
    engine::LayerMask::SetLayerName(kHighlightLayer, "TargetHighlight");
    // The machine's clock runs with the simulated one, from an arbitrary date.
    engine::DateTime::SetNowSource([] {
      // The base only has to be some fixed date. Adding the unscaled engine time makes
      // world.Seconds move the machine's clock and the game clock together, so a test can reason
      // with one timeline for both.
      const auto base = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
      return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(engine::Time::unscaledTimeAsDouble()));
    });
    settings = engine::ScriptableObject::CreateInstance<LayerSwitchSettings>();
    settings->duration = 2.f;
    monster = world.Spawn("Monster");
    body = world.Spawn("Body");
    body->set_layer(kEnemyLayer);
    // Inactive while it is built, so that settings and target are in place before activation
    // enables the component. The frame after SetActive(true) lets its start-up finish before a
    // test raises the event.
    monster->SetActive(false);
    layerSwitch = monster->AddComponent<TimedLayerSwitch>();
    layerSwitch->settings = settings;
    layerSwitch->target = body;
    monster->SetActive(true);
    world.Frames(1);
  }
  // The time source and the layer names are static state that would leak into later tests. This
  // body runs before the members are destroyed, so the clock lambda is gone before the world is.
  ~ReactiveLayerSwitch() override {
    engine::DateTime::ResetNowSource();
    engine::LayerMask::ResetLayerNames();
  }

  // Lets time pass up to `t` seconds after the first targeting.
  void At(float t) { world.Seconds(t - (engine::Time::time() - start)); }
  // Raises the event with the switch's own object, which is the argument the switch reacts to.
  void Target() { GameEvents::PlayerTargetAcquired.Raise(monster); }
  int layer() const { return body->layer(); }

  engine::test::TestWorld world;
  LayerSwitchSettings* settings = nullptr;
  GameObject* monster = nullptr;
  GameObject* body = nullptr;
  TimedLayerSwitch* layerSwitch = nullptr;
  // Origin of the times given to At. A test sets it just before its first Target; At then waits
  // only for the part of t that has not passed yet.
  float start = 0.f;
};

TEST_F(ReactiveLayerSwitch, AnotherTargetLeavesTheLayerAlone) {
  GameObject* other = world.Spawn("Other");
  GameEvents::PlayerTargetAcquired.Raise(other);
  EXPECT_EQ(layer(), kEnemyLayer);
}

// The second targeting comes at 0.5 s, inside the first second, and must not move the restore. The
// layer is still highlighted at 1.9 s and back at 2.05 s; a restarted timer would have held it
// until 2.5 s.
TEST_F(ReactiveLayerSwitch, ATargetingWithinHalfTheDurationChangesNothing) {
  start = engine::Time::time();
  Target();
  EXPECT_EQ(layer(), kHighlightLayer);
  At(0.5f);
  Target();
  At(1.9f);
  EXPECT_EQ(layer(), kHighlightLayer);
  At(2.05f);
  EXPECT_EQ(layer(), kEnemyLayer);
}

// At 1.5 s the first second is over, so the targeting counts and the restore moves from 2.0 s to
// 1.5 + 2 = 3.5 s. The check at 2.1 s shows that the first restore no longer fires, and 3.4 s and
// 3.55 s bracket the new one.
TEST_F(ReactiveLayerSwitch, ATargetingAfterHalfTheDurationRestartsTheRestore) {
  start = engine::Time::time();
  Target();
  At(1.5f);
  Target();
  At(2.1f);
  EXPECT_EQ(layer(), kHighlightLayer);
  At(3.4f);
  EXPECT_EQ(layer(), kHighlightLayer);
  At(3.55f);
  EXPECT_EQ(layer(), kEnemyLayer);
}

TEST_F(ReactiveLayerSwitch, SubscribedOnceWhileEnabled) {
  const size_t before = GameEvents::PlayerTargetAcquired.HandlerCount();
  layerSwitch->OnEnable();  // a second enable never doubles the handler
  EXPECT_EQ(GameEvents::PlayerTargetAcquired.HandlerCount(), before);
  layerSwitch->set_enabled(false);
  EXPECT_EQ(GameEvents::PlayerTargetAcquired.HandlerCount(), before - 1);
  Target();
  EXPECT_EQ(layer(), kEnemyLayer);
}

// Whichever way the switch ends, the body must be back on kEnemyLayer within a frame, because
// nothing is left to run the timed restore.
TEST_F(ReactiveLayerSwitch, GoingAwayMidSwitchPutsTheTargetBackOnTheDefaultLayer) {
  struct Case {
    const char* name;
    void (*end)(GameObject* monster, TimedLayerSwitch* layerSwitch);
  };
  const Case cases[] = {
      {"object deactivated", [](GameObject* m, TimedLayerSwitch*) { m->SetActive(false); }},
      {"component disabled", [](GameObject*, TimedLayerSwitch* s) { s->set_enabled(false); }},
      {"component destroyed", [](GameObject*, TimedLayerSwitch* s) { engine::Object::Destroy(s); }},
      {"object destroyed", [](GameObject* m, TimedLayerSwitch*) { engine::Object::Destroy(m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh monster per case, sharing the fixture's body and settings. The event is raised with
    // this monster, so the fixture's own switch, still enabled, stays out of it.
    GameObject* m = world.Spawn("Monster");
    m->SetActive(false);
    auto* s = m->AddComponent<TimedLayerSwitch>();
    s->settings = settings;
    s->target = body;
    m->SetActive(true);
    world.Frames(1);
    GameEvents::PlayerTargetAcquired.Raise(m);
    ASSERT_EQ(layer(), kHighlightLayer);
    world.Seconds(0.5f);
    c.end(m, s);
    // Destroy takes effect at the end of the frame, so the two destroying cases need this frame
    // before the layer is read.
    world.Frames(1);
    EXPECT_EQ(layer(), kEnemyLayer);
    // Runs past the 2 second duration, so a restore left pending would have had its chance to
    // disturb the layer.
    world.Seconds(3.f);
    EXPECT_EQ(layer(), kEnemyLayer);
  }
  // Gone after its restore, or with its target gone first: nothing to put back and nothing logged.
  Target();
  world.Seconds(2.5f);
  // Layer 3 stands for a change made by someone else after the restore. Deactivating a switch with
  // nothing pending must not overwrite it.
  body->set_layer(3);
  monster->SetActive(false);
  EXPECT_EQ(layer(), 3);
  monster->SetActive(true);
  world.Seconds(1.5f);  // past the cooldown
  Target();
  // The switch is in mid-highlight and its target no longer exists. The clean-up on deactivation
  // has to notice that and skip the restore without logging an error.
  engine::Object::DestroyImmediate(body);
  monster->SetActive(false);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// Setting the field to null logs nothing by itself; the error comes when a targeting needs the
// object.
TEST_F(ReactiveLayerSwitch, AMissingTargetIsAnErrorAtItsFirstUse) {
  layerSwitch->target = nullptr;
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  Target();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no target"));
}

// ---------------------------------------------------------------------------------------------
// HitReactionRelay

class FakeShotAttack : public engine::MonoBehaviour, public IShotAttack {
 public:
  int TargetMask() const override { return 0; }
  void FireSingleShot() override {}
  // Records the critical flag of a relayed hit, so the vector's size counts the hits let through
  // and its contents show which ones they were.
  void SetAttackFlags(bool critical) override { flags.push_back(critical); }
  std::vector<bool> flags;
};

// Relay and attack sit on the same object, which is where the relay finds the attack it forwards
// to.
class ReactiveHitRelay : public ::testing::Test {
 protected:
  ReactiveHitRelay() {
    GameObject* go = world.Spawn("Monster");
    attack = go->AddComponent<FakeShotAttack>();
    relay = go->AddComponent<HitReactionRelay>();
    world.Frames(1);
  }
  // The sender is null and the amount fixed, since these tests vary only the attack type and the
  // critical flag.
  void Hit(int type, bool critical = false) { relay->OnDamaged(nullptr, DamageInfo{10.f, critical, type}); }

  engine::test::TestWorld world;
  FakeShotAttack* attack = nullptr;
  HitReactionRelay* relay = nullptr;
};

// The first hit passes at once and opens the window. The hit at 2.9 s is dropped without extending
// it, otherwise the one at 3.1 s would be dropped too.
TEST_F(ReactiveHitRelay, TheCooldownLetsOneHitThroughEveryThreeSeconds) {
  Hit(2, true);
  Hit(2);
  EXPECT_EQ(attack->flags, (std::vector<bool>{true}));
  world.Seconds(2.9f);
  Hit(2);
  EXPECT_EQ(attack->flags.size(), 1u);
  world.Seconds(0.2f);
  Hit(2, false);
  EXPECT_EQ(attack->flags, (std::vector<bool>{true, false}));
}

// Type 16 passes twice in a row. The one at 1 s moves the window's end to 4 s, so type 2 is
// refused at 3.5 s and passes at 4.1 s; a window still counted from 0 would have let the hit at
// 3.5 s through.
TEST_F(ReactiveHitRelay, ExplosionsBypassTheCooldownAndStartANewWindow) {
  Hit(16);
  Hit(16, true);
  EXPECT_EQ(attack->flags, (std::vector<bool>{false, true}));
  world.Seconds(1.f);
  Hit(16);  // a new window of 3 seconds from here
  world.Seconds(2.5f);
  Hit(2);
  EXPECT_EQ(attack->flags.size(), 3u);
  world.Seconds(0.6f);
  Hit(2);
  EXPECT_EQ(attack->flags.size(), 4u);
}

TEST_F(ReactiveHitRelay, WithoutAnAttackTheHitIsAnError) {
  auto* lone = world.Add<HitReactionRelay>("Lone");
  world.Frames(1);
  lone->OnDamaged(nullptr, DamageInfo{1.f, false, 16});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no shot attack"));
}

// ---------------------------------------------------------------------------------------------
// LevelListCondition

TEST(ReactiveLevelList, TheCurrentLevelIsLookedUpInTheList) {
  engine::test::TestWorld world;
  struct Case {
    const char* scene;
    std::vector<int> levels;
    bool listed;
  };
  const Case cases[] = {
      {"Level_7", {3, 7}, true},
      {"Level_8", {3, 7}, false},
      {"Level_38", {38}, true},
      {"MainMenu", {0}, true},  // no level number tests level 0
      {"MainMenu", {1, 2}, false},
      {"Level_5", {}, false},
  };
  auto* list = engine::ScriptableObject::CreateInstance<LevelList>();
  for (const Case& c : cases) {
    // The level number is taken from the scene's name, so a case needs only an empty scene under
    // the right name. Level_38 checks that more than one digit is read.
    world.LoadScene(R"({"objects": []})", c.scene);
    auto* condition = world.Add<LevelListCondition>("Condition");
    list->levels = c.levels;
    condition->levels = list;
    EXPECT_EQ(condition->IsCurrentLevelListed(), c.listed) << c.scene;
  }
  // Without a list the answer is false, and the error tells this apart from a level that is merely
  // not listed.
  auto* bare = world.Add<LevelListCondition>("Bare");
  EXPECT_FALSE(bare->IsCurrentLevelListed());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no level list"));
}

// ---------------------------------------------------------------------------------------------
// FxComponentInit

class FakeTwoStep : public engine::MonoBehaviour, public ITwoStepEffect {
 public:
  // Appending a digit per call keeps both the order and the number of calls in one string.
  void StepOne() override { calls += "1"; }
  void StepTwo() override { calls += "2"; }
  std::string calls;
};

// The steps are called out of order and one of them twice. The result 211 shows that the relay
// neither reorders calls nor drops repeats.
TEST(ReactiveFxInit, RelaysEachCallToItsOwnStepOfTheSibling) {
  engine::test::TestWorld world;
  GameObject* go = world.Spawn("Effect");
  auto* effect = go->AddComponent<FakeTwoStep>();
  auto* init = go->AddComponent<FxComponentInit>();
  init->CallSecond();
  init->CallFirst();
  init->CallFirst();
  EXPECT_EQ(effect->calls, "211");

  auto* bare = world.Add<FxComponentInit>("Bare");
  bare->CallFirst();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no two-step effect"));
}

}  // namespace
