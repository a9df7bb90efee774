// The HUD countdown as a cooldown: it counts frame time from the moment its duration is set, reports
// start, progress and end through its event assets, and joins the character registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/AttackDefinition.h"
#include "characters/combat/Cooldown.h"
#include "core/CharacterRegistry.h"
#include "core/GameEvent.h"
#include "core/IGameEventListener.h"
#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"
#include "ui/CountdownTimerView.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

using engine::LogType;

// Writes down the plain and the float raises as words. A float of 1 or more gets its own word, so
// a test can check that the last progress report reached the end.
struct EventLog : IGameEventListener {
  std::vector<std::string> heard;
  void OnEventRaised() override { heard.push_back("raised"); }
  void OnEventRaised(float v) override { heard.push_back(v >= 1.f ? "progress done" : "progress"); }
  void OnEventRaised(int) override {}
  void OnEventRaised(bool) override {}
};

class TestBehaviour : public AttackBehaviour {
 public:
  using AttackBehaviour::AttackBehaviour;
  // Does nothing but notify, which is enough to restart the cooldown the behaviour was given.
  void PerformAttack(engine::GameObject*) override { NotifyAttack(); }
};

class CountdownViewTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUiTypes(); }
  engine::test::TestWorld world;
};

TEST_F(CountdownViewTest, AnAttackPacedByTheViewWaitsOneFullIntervalOfFrameTime) {
  auto* weapon = engine::ScriptableObject::CreateInstance<WeaponAttackDefinition>();
  weapon->AttackInterval = 1000.f;
  auto* view = world.Add<CountdownTimerView>("AttackCooldown");
  TestBehaviour paced(nullptr, nullptr, weapon, static_cast<ICooldown*>(view));
  TestBehaviour plain(nullptr, nullptr, weapon, std::make_shared<Cooldown>());
  EXPECT_TRUE(plain.IsReady());  // a new cooldown is ready at once
  EXPECT_FALSE(paced.IsReady());
  world.Frames(59);  // 0.983 s
  EXPECT_FALSE(paced.IsReady());
  // 61 frames at 60 per second are about 1.017 s, just past the interval of 1000 ms.
  world.Frames(2);
  EXPECT_TRUE(paced.IsReady());
  paced.PerformAttack(nullptr);  // restarts the view
  EXPECT_FALSE(paced.IsReady());
  // Shortening leaves the running wait as it is; the next one is 500 ms.
  paced.ReduceCooldownPercent(50.f);
  // 31 frames are about 0.517 s: enough for a wait of 500 ms but not for the 1000 ms already
  // running, so a shortened current wait would show here.
  world.Frames(31);
  EXPECT_FALSE(paced.IsReady());
  world.Frames(30);
  EXPECT_TRUE(paced.IsReady());
  paced.PerformAttack(nullptr);
  // 29 frames are about 0.483 s and 31 about 0.517 s, which brackets the new interval from both
  // sides.
  world.Frames(29);
  EXPECT_FALSE(paced.IsReady());
  world.Frames(2);
  EXPECT_TRUE(paced.IsReady()) << "shortened to 500 ms";
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // A destroyed view is a missing cooldown, not a dangling one.
  engine::Object::DestroyImmediate(view->gameObject());
  EXPECT_FALSE(paced.IsReady());
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

TEST_F(CountdownViewTest, TheViewReportsStartProgressAndEndThroughItsAssets) {
  auto* view = world.Add<CountdownTimerView>("DrainCooldown");
  auto* progress = engine::ScriptableObject::CreateInstance<GameEvent>();
  auto* end = engine::ScriptableObject::CreateInstance<GameEvent>();
  EventLog progressLog, endLog;
  progress->RegisterListener(&progressLog);
  end->RegisterListener(&endLog);
  view->progressEvent = progress;
  view->endEvent = end;
  view->SetDuration(100.f);
  // Ten frames are about 0.167 s, so the duration of 100 ms has run out and the end has been
  // reported.
  world.Frames(10);
  ASSERT_FALSE(progressLog.heard.empty());
  EXPECT_EQ(progressLog.heard.front(), "raised");
  EXPECT_EQ(progressLog.heard.back(), "progress done");
  EXPECT_EQ(endLog.heard, std::vector<std::string>{"raised"});
  view->Restart();
  // The log is not cleared in between, so a last entry of "raised" after "progress done" can only
  // be the new start.
  EXPECT_EQ(progressLog.heard.back(), "raised");
  EXPECT_FALSE(view->IsReady());
  // The listeners are locals of this test and were registered by address, so they are taken off
  // before they go out of scope.
  progress->UnregisterListener(&progressLog);
  end->UnregisterListener(&endLog);
}

TEST_F(CountdownViewTest, BeforeADurationTheViewIsNotReadyAndSaysSo) {
  auto* view = world.Add<CountdownTimerView>("PushCooldown");
  EXPECT_FALSE(view->IsReady());
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
  // Restart and Reduce are harmless without a duration: no timer is created, and the reduction
  // comes back as 0.
  view->Restart();
  EXPECT_EQ(view->Reduce(100.f), 0.f);
  EXPECT_EQ(view->timer(), nullptr);
}

TEST_F(CountdownViewTest, TheViewJoinsTheCharacterRegistryWhileItLives) {
  auto* view = world.Add<CountdownTimerView>("AttackCooldown");
  world.Frames(1);
  CharacterRegistry* registry = CharacterRegistry::Instance();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->Objects(CharacterRegistry::kCountdownView), std::vector<engine::Object*>{view});
  EXPECT_EQ(registry->Count(CharacterRegistry::kPlayer), 0u);
  engine::Object::Destroy(view->gameObject());
  // Destroy is given a frame before the registry is checked, unlike the DestroyImmediate of the
  // first test, whose effect is checked at once.
  world.Frames(1);
  EXPECT_EQ(registry->Count(CharacterRegistry::kCountdownView), 0u);
}

}  // namespace
}  // namespace game
