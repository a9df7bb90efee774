/*
 * Checks the camera focus over a three-entry target group, the component that holds focus until
 * monsters are cleared, and the raise and lower hooks. The first fixture builds the group by hand
 * and owns the focus object; the hooks fixture loads a scene whose GameManager makes it. Tests
 * move simulated time forward and then read slots, weights, raised events and the log. The times
 * are chosen just before or just after the moment at which something should happen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/cinemachine/CinemachineTargetGroup.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraFocusHooks.h"
#include "input_camera/CameraFocusUntilEvent.h"
#include "input_camera/CameraTargetGroupFocus.h"
#include "input_camera/InputCameraTypes.h"

namespace game {
namespace {

using engine::CinemachineTargetGroup;
using engine::LogType;
using engine::Transform;

// An empty component, needed only as the host that the focus object is given; one test destroys it
// to see that a pending release ends with it.
class FocusHost : public engine::MonoBehaviour {};

// A level scene (its name decides whether the level is listed) with a three-entry target group.
class CameraFocusTest : public ::testing::Test {
 protected:
  // May be called again inside a test to swap the level. It rebuilds the group and the focus but
  // does not clear raised_.
  void SetUpLevel(const char* sceneName) {
    world_.LoadScene(R"({"objects": []})", sceneName);
    host_ = world_.Add<FocusHost>("Host");
    group_ = world_.Add<CinemachineTargetGroup>("Group");
    player_ = world_.Spawn("Player")->transform();
    a_ = world_.Spawn("A")->transform();
    b_ = world_.Spawn("B")->transform();
    // Slot 0 is the player, slot 1 the focus slot that Focus fills and Weight reads, slot 2 the
    // event target. Both free slots start at weight 1, which several tests rely on.
    group_->m_Targets = {{player_, 1.f, 1.f}, {nullptr, 1.f, 1.f}, {nullptr, 1.f, 1.f}};
    focus_ = std::make_unique<CameraTargetGroupFocus>(group_, host_);
    events_ = GameEvents::CameraFocusChanged.Subscribe([this](bool set) { raised_.push_back(set); });
  }
  void SetUp() override { SetUpLevel("Level_5"); }

  float Weight() const { return focus_->FocusSlotWeight(); }

  // Declared first and so destroyed last: the group and host that focus_ works on live in this
  // world.
  engine::test::TestWorld world_;
  FocusHost* host_ = nullptr;
  CinemachineTargetGroup* group_ = nullptr;
  Transform* player_ = nullptr;
  Transform* a_ = nullptr;
  Transform* b_ = nullptr;
  std::unique_ptr<CameraTargetGroupFocus> focus_;
  HubSubscription events_;
  std::vector<bool> raised_;
};

TEST_F(CameraFocusTest, FocusFadesTheWeightInOverAboutFourSeconds) {
  EXPECT_FLOAT_EQ(focus_->focusWeight(), 1.f);
  focus_->Focus(a_);
  EXPECT_EQ(focus_->GetTarget(1), a_);
  EXPECT_FLOAT_EQ(Weight(), 0.f);
  // The fade gains about a quarter per second: 0.25 after 1 s, 0.75 after 3 s, and 4.1 s is just
  // past its end. The tolerance leaves room for frame steps.
  world_.Seconds(1.f);
  EXPECT_NEAR(Weight(), 0.25f, 0.01f);
  world_.Seconds(2.f);
  EXPECT_NEAR(Weight(), 0.75f, 0.01f);
  EXPECT_TRUE(focus_->fading());
  world_.Seconds(1.1f);
  EXPECT_FLOAT_EQ(Weight(), 1.f);
  EXPECT_FALSE(focus_->fading());
}

TEST_F(CameraFocusTest, FadeHoldsWhileTimeIsStopped) {
  focus_->Focus(a_);
  world_.Seconds(1.f);
  const float w = Weight();
  engine::Time::set_timeScale(0.f);
  // Unscaled, these two seconds would lift the weight from about 0.25 to 0.75.
  world_.Seconds(2.f);
  EXPECT_FLOAT_EQ(Weight(), w);
  // The time scale is static, not part of world_, so it is put back for whatever runs next.
  engine::Time::set_timeScale(1.f);
}

struct SwitchCase {
  float secondsIntoFirstFade;
  bool restartsFromZero;
};

class CameraFocusSwitchTest : public CameraFocusTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CameraFocusSwitchTest, SecondSubjectFadesAgainOnlyWhileTheFirstIsAtMostHalfIn) {
  focus_->Focus(a_);
  world_.Seconds(GetParam().secondsIntoFirstFade);
  const float before = Weight();
  focus_->Focus(b_);
  EXPECT_EQ(focus_->GetTarget(1), b_);
  if (GetParam().restartsFromZero) {
    EXPECT_LT(Weight(), 0.01f);  // from 0, with its first step taken
    EXPECT_TRUE(focus_->fading());
  } else {
    EXPECT_FLOAT_EQ(Weight(), before);
    world_.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Weight(), before);  // the old fade was stopped, no new one runs
  }
}

// At a quarter per second the first fade stands near 0.25, 0.475 and 0.75 when the second subject
// comes. The first two are below half and start over; the third keeps its weight.
INSTANTIATE_TEST_SUITE_P(Cases, CameraFocusSwitchTest,
                         ::testing::Values(SwitchCase{1.f, true}, SwitchCase{1.9f, true}, SwitchCase{3.f, false}));

TEST_F(CameraFocusTest, FocusOnNothingFadesOutThenEmptiesTheSlot) {
  // Filled by hand at full weight, since Focus(a_) would begin at 0 and the fade-out would have
  // nothing to lower.
  group_->m_Targets[1] = {a_, 1.f, 1.f};
  focus_->Focus(nullptr);
  world_.Seconds(2.f);
  EXPECT_NEAR(Weight(), 0.5f, 0.01f);
  // The subject stays in the slot during the fade; it is removed only at the end, so the camera
  // does not jump.
  EXPECT_EQ(focus_->GetTarget(1), a_);
  world_.Seconds(2.1f);
  EXPECT_FLOAT_EQ(Weight(), 0.f);
  EXPECT_EQ(focus_->GetTarget(1), nullptr);
  EXPECT_EQ(focus_->GetTargetObject(1), nullptr);
}

TEST_F(CameraFocusTest, ListedLevelIgnoresFocusExceptForTheSpecialTag) {
  SetUpLevel("Level_20");
  focus_->Focus(a_);
  EXPECT_EQ(focus_->GetTarget(1), nullptr);
  EXPECT_FALSE(focus_->fading());
  b_->gameObject()->set_tag("Boss");
  focus_->Focus(b_);
  EXPECT_EQ(focus_->GetTarget(1), b_);
  // This is the 1 the slot was set up with: the tagged target takes the slot without a fade from
  // 0.
  EXPECT_FLOAT_EQ(Weight(), 1.f);
}

TEST_F(CameraFocusTest, ATaggedTargetDuringAFadeOutStopsItAndKeepsTheSlot) {
  for (const char* level : {"Level_5", "Level_20"}) {  // an unlisted and a listed level
    SCOPED_TRACE(level);
    SetUpLevel(level);
    b_->gameObject()->set_tag("Boss");
    group_->m_Targets[1] = {a_, 1.f, 1.f};
    focus_->Focus(nullptr);  // a listed level ignores this: no fade-out there
    world_.Seconds(1.f);
    const float w = Weight();
    focus_->Focus(b_);
    EXPECT_EQ(focus_->GetTarget(1), b_);
    EXPECT_FALSE(focus_->fading());
    // Longer than a whole fade, so a fade-out still running would have emptied the slot by now.
    world_.Seconds(5.f);
    EXPECT_EQ(focus_->GetTarget(1), b_);
    // On Level_5 the weight stays where one second of fade-out left it, about 0.75; on Level_20 no
    // fade began and it is still 1.
    EXPECT_FLOAT_EQ(Weight(), w);
  }
  // A fade-in goes on under the shortcut, now towards the tagged target.
  SetUpLevel("Level_5");
  b_->gameObject()->set_tag("Boss");
  focus_->Focus(a_);
  world_.Seconds(1.f);
  focus_->Focus(b_);
  EXPECT_TRUE(focus_->fading());
  // Together with the first second this makes 4.5 s, enough for the original fade-in to finish.
  world_.Seconds(3.5f);
  EXPECT_EQ(focus_->GetTarget(1), b_);
  EXPECT_FLOAT_EQ(Weight(), 1.f);
}

TEST_F(CameraFocusTest, ReleaseAfterEmptiesTheEventSlotAndNotifies) {
  focus_->SetEventTarget(a_);
  EXPECT_EQ(focus_->GetTarget(2), a_);
  // The delay is in milliseconds: the slot is still held at 0.9 s and empty at 1.1 s.
  focus_->ReleaseEventTargetAfter(nullptr, 1000);
  EXPECT_TRUE(focus_->releasePending());
  world_.Seconds(0.9f);
  EXPECT_EQ(focus_->GetTarget(2), a_);
  world_.Seconds(0.2f);
  EXPECT_EQ(focus_->GetTarget(2), nullptr);
  EXPECT_FALSE(focus_->releasePending());
  EXPECT_EQ(raised_, (std::vector<bool>{true, false}));
}

TEST_F(CameraFocusTest, SecondEventTargetKeepsTheSlotForItsOwnDelay) {
  focus_->SetEventTarget(a_);
  focus_->ReleaseEventTargetAfter(nullptr, 7000);
  world_.Seconds(3.f);
  focus_->SetEventTarget(b_);
  focus_->ReleaseEventTargetAfter(nullptr, 7000);
  // Now at 7.5 s. The first release was due at 7 s, the second is due at 3 + 7 = 10 s, and the
  // next step reaches 10.2 s.
  world_.Seconds(4.5f);  // past the first release's time
  EXPECT_EQ(focus_->GetTarget(2), b_);
  EXPECT_TRUE(focus_->releasePending());
  world_.Seconds(2.7f);
  EXPECT_EQ(focus_->GetTarget(2), nullptr);
  world_.Seconds(5.f);
  EXPECT_EQ(raised_, (std::vector<bool>{true, true, false}));  // one release only
}

TEST_F(CameraFocusTest, GoneFocusOrHostLeavesNoFadeOrReleaseBehind) {
  focus_->Focus(a_);
  focus_->SetEventTarget(b_);
  focus_->ReleaseEventTargetAfter(nullptr, 800);
  world_.Seconds(0.5f);
  const float w = Weight();
  // Destroyed with the fade at about 0.125 and the release 0.3 s away. The group is read directly
  // below because focus_ is null.
  focus_.reset();
  world_.Seconds(1.f);
  EXPECT_FLOAT_EQ(group_->m_Targets[1].weight, w);
  EXPECT_EQ(group_->m_Targets[2].target.get(), b_);
  EXPECT_EQ(raised_, (std::vector<bool>{true}));

  focus_ = std::make_unique<CameraTargetGroupFocus>(group_, host_);
  // Slot 2 still holds b_ from the first half, so a release that outlived the host would show as
  // an empty slot.
  focus_->ReleaseEventTargetAfter(nullptr, 500);
  engine::Object::Destroy(host_->gameObject());
  world_.Seconds(1.f);
  EXPECT_FALSE(focus_->releasePending());
  EXPECT_EQ(group_->m_Targets[2].target.get(), b_);
}

TEST_F(CameraFocusTest, GoneTargetGroupIsNeverWritten) {
  focus_->Focus(a_);
  focus_->ReleaseEventTargetAfter(nullptr, 300);
  // Short enough that both the fade and the 300 ms release are still pending when the group goes.
  world_.Seconds(0.2f);
  engine::Object::Destroy(group_->gameObject());
  world_.Seconds(1.f);
  EXPECT_FALSE(focus_->fading());
  EXPECT_FALSE(world_.log().Contains(LogType::Error, "SetWeight"));
  // No event target was set here, so even one entry would mean that the release had notified
  // without a group.
  EXPECT_EQ(raised_.size(), 0u);
  // Calls after that are refused with an error, not a crash.
  focus_->Focus(b_);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "target group is gone"));
  EXPECT_EQ(focus_->GetTarget(1), nullptr);
}

TEST_F(CameraFocusTest, WeightsStayFiniteAndNotNegativeAndSlotsAreChecked) {
  // A negative weight is accepted and clamped to 0, whereas NaN is refused and leaves the stored
  // weight as it was.
  EXPECT_TRUE(focus_->SetWeight(1, -3.f));
  EXPECT_FLOAT_EQ(Weight(), 0.f);
  EXPECT_FALSE(focus_->SetWeight(1, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(Weight(), 0.f);
  EXPECT_FALSE(focus_->SetTarget(3, a_));
  EXPECT_FALSE(focus_->SetWeight(-1, 1.f));
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "slot 3 is out of range"));
  EXPECT_EQ(focus_->GetTarget(7), nullptr);
}

TEST_F(CameraFocusTest, SmallGroupsAreReportedAndRefused) {
  // Two entries leave slots 0 and 1, so focusing could work but the event slot is missing. The
  // refused release must neither stay pending nor notify.
  group_->m_Targets.resize(2);
  focus_->SetEventTarget(a_);
  focus_->ReleaseEventTargetAfter(nullptr, 10);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "SetEventTarget: slot 2 is out of range"));
  EXPECT_FALSE(focus_->releasePending());
  EXPECT_TRUE(raised_.empty());

  group_->m_Targets.resize(1);
  // The constructor itself reports the short group, before any call is made on it.
  CameraTargetGroupFocus small(group_, host_);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "at least two entries"));
  small.Focus(a_);
  // A refused Focus must not grow the group to make room.
  EXPECT_EQ(group_->m_Targets.size(), 1u);
  CameraTargetGroupFocus none(nullptr, nullptr);
  none.Focus(a_);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "no target group"));
}

TEST_F(CameraFocusTest, UntilEventHoldsThenReleasesOnceMonstersAreCleared) {
  auto* until = world_.Add<CameraFocusUntilEvent>("Beacon");
  until->FocusUntilCleared(focus_.get());
  EXPECT_EQ(focus_->GetTarget(1), until->transform());
  world_.Seconds(1.f);
  GameEvents::MonstersCleared.Raise();
  // The clear event sets the weight to 7 at once, while the fade-in from one second earlier is
  // still under way.
  EXPECT_FLOAT_EQ(Weight(), 7.f);
  // The slot is let go between 4.8 s and 5.2 s after the event, and only the target goes: the
  // weight stays 7.
  world_.Seconds(4.8f);
  EXPECT_FLOAT_EQ(Weight(), 7.f);  // the fade-in does not pull it back
  EXPECT_EQ(focus_->GetTarget(1), until->transform());
  world_.Seconds(0.4f);
  EXPECT_EQ(focus_->GetTarget(1), nullptr);
  EXPECT_FLOAT_EQ(Weight(), 7.f);
  // Handled once only.
  focus_->SetFocusSlotWeight(1.f);
  GameEvents::MonstersCleared.Raise();
  EXPECT_FLOAT_EQ(Weight(), 1.f);
}

TEST_F(CameraFocusTest, UntilEventLeavesAnotherSubjectAndStopsWithItsComponent) {
  auto* until = world_.Add<CameraFocusUntilEvent>("Beacon");
  until->FocusUntilCleared(focus_.get());
  GameEvents::MonstersCleared.Raise();
  focus_->SetTarget(1, a_);  // someone else took the slot meanwhile
  // Past the beacon's release time: it may empty the slot only while it is itself the subject.
  world_.Seconds(5.2f);
  EXPECT_EQ(focus_->GetTarget(1), a_);

  auto* second = world_.Add<CameraFocusUntilEvent>("Beacon2");
  second->FocusUntilCleared(focus_.get());
  engine::Object::Destroy(second->gameObject());
  world_.Frames(1);
  focus_->SetFocusSlotWeight(1.f);
  GameEvents::MonstersCleared.Raise();
  EXPECT_FLOAT_EQ(Weight(), 1.f);
  // Zero covers both beacons: the first has handled its event, the second was destroyed while
  // still waiting.
  EXPECT_EQ(GameEvents::MonstersCleared.HandlerCount(), 0u);
}

TEST_F(CameraFocusTest, UntilEventOutsideALevelIsAnError) {
  // The fixture's scene has no GameManager, and FocusUntilCleared is not called by hand, so the
  // component has no focus to find in its first frame.
  world_.Add<CameraFocusUntilEvent>("Beacon");
  world_.Frames(1);
  EXPECT_TRUE(world_.log().Contains(LogType::Error, "CameraFocusUntilEvent: NullReferenceException"));
}

TEST_F(CameraFocusTest, HooksDoNothingOutsideALevel) {
  CameraFocusHooks hooks;
  EXPECT_EQ(CameraFocusHooks::Current(), nullptr);
  hooks.Raise();
  hooks.Lower();
  // A raise that reached no focus is not remembered, so a later Lower has nothing to take back.
  EXPECT_FALSE(hooks.raised());
}

// The hooks reach the focus that the level manager makes over its camera target.
class CameraFocusHooksTest : public ::testing::Test {
 protected:
  // The types must be registered before LoadScene, which builds the components from their type
  // names. Slot weights start at 1.
  CameraTargetGroupFocus* LoadLevel(const char* sceneName) {
    engine::RegisterEngineTypes();
    RegisterInputCameraTypes();  // installs the level manager's camera-focus factory
    engine::TypeRegistry::Register<GameManager>("GameManager");
    world_.LoadScene(R"({"objects": [
        {"id": 1, "name": "Group", "components": [{"id": 2, "type": "CinemachineTargetGroup", "fields": {
          "m_Targets": [{"target": null, "weight": 1, "radius": 1}, {"target": null, "weight": 1, "radius": 1},
                        {"target": null, "weight": 1, "radius": 1}]}}]},
        {"id": 3, "name": "Manager", "components": [{"id": 4, "type": "GameManager", "fields": {
          "cameraTarget": {"ref": 1}}}]}]})",
                     sceneName);
    return CameraFocusHooks::Current();
  }
  engine::test::TestWorld world_;
};

TEST_F(CameraFocusHooksTest, RaiseAndLowerPairUpAndNeverGoNegative) {
  CameraTargetGroupFocus* focus = LoadLevel("Level_5");
  ASSERT_NE(focus, nullptr) << "the level manager makes its camera focus";
  CameraFocusHooks hooks;
  hooks.Raise();
  hooks.Raise();
  // From 1, the first raise adds 1 and the second adds nothing, hence 2 and not 3. In the same way
  // only the first Lower below takes the 1 back.
  EXPECT_FLOAT_EQ(focus->FocusSlotWeight(), 2.f);
  hooks.Lower();
  hooks.Lower();
  hooks.Lower();
  EXPECT_FLOAT_EQ(focus->FocusSlotWeight(), 1.f);
  focus->SetFocusSlotWeight(0.5f);
  hooks.Raise();
  focus->SetFocusSlotWeight(0.25f);  // a fade moved it meanwhile
  hooks.Lower();
  // Taking 1 from 0.25 would give -0.75; the weight stops at 0.
  EXPECT_FLOAT_EQ(focus->FocusSlotWeight(), 0.f);
}

TEST_F(CameraFocusHooksTest, ListedLevelsSetTheWeightOutright) {
  CameraTargetGroupFocus* focus = LoadLevel("Level_20");
  ASSERT_NE(focus, nullptr) << "the level manager makes its camera focus";
  CameraFocusHooks hooks;
  hooks.Raise();
  hooks.Raise();
  EXPECT_FLOAT_EQ(focus->FocusSlotWeight(), 2.f);
  hooks.Lower();
  // An unlisted level would be back at its starting 1 here; a listed one writes 2 on raise and 0
  // on lower, whatever was there before.
  EXPECT_FLOAT_EQ(focus->FocusSlotWeight(), 0.f);
}

TEST_F(CameraFocusHooksTest, LevelEndCancelsEveryPendingWaitAndFade) {
  CameraTargetGroupFocus* focus = LoadLevel("Level_5");
  ASSERT_NE(focus, nullptr) << "the level manager makes its camera focus";
  engine::GameObject* beacon = world_.Spawn("Beacon");
  auto* until = beacon->AddComponent<CameraFocusUntilEvent>();
  // The beacon needs this frame to find the level's focus and subscribe; without it the clear
  // event below would start no wait.
  world_.Frames(1);
  ASSERT_TRUE(until->watching());
  focus->ReleaseEventTargetAfter(nullptr, 500);
  GameEvents::MonstersCleared.Raise();
  focus->Focus(nullptr);  // a fade running on the level manager as well
  // Three things are pending at this point: the 500 ms release, the beacon's wait of about 5 s and
  // the 4 s fade. The old focus pointer is not used after the load.
  world_.LoadScene(R"({"objects": []})", "MainMenu");
  EXPECT_EQ(CameraFocusHooks::Current(), nullptr);
  world_.Seconds(6.f);  // past every wait: nothing may run against the gone level
  EXPECT_EQ(GameEvents::MonstersCleared.HandlerCount(), 0u);
  EXPECT_FALSE(world_.log().Contains(LogType::Error, "CameraTargetGroupFocus"));
  EXPECT_FALSE(world_.log().Contains(LogType::Error, "CameraFocusUntilEvent"));
}

}  // namespace
}  // namespace game
