// The gamepad set with rumble: the weapon's feedback callback rumbles the gamepad through the set's
// controller, and the set takes everything back when it goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/GamepadRumbleBinder.h"
#include "input_camera/tests/handler_test_support.h"

namespace game::handler_test {
namespace {

using Kind = engine::HapticsCommand::Kind;

// No control is pressed here. Enabling a set gives the weapon a feedback callback and registers a
// handler for its commands; the tests raise these directly and then read the gamepad's record of
// motor commands. Each test builds its own set, because when the set is disposed or destroyed is
// part of what is tested.
class RumbleSet : public ::testing::Test {
 protected:
  void SetUp() override {
    asset = engine::InputActionAsset::FromJson(ReadControls());
    ASSERT_NE(asset, nullptr);
    map = asset->FindActionMap("Player");
    // Added before any set exists, because the rumble controller takes its device id when it is
    // built.
    pad = engine::InputSystem::AddDevice<engine::Gamepad>();
    engine::GameObject* go = world.Spawn("Player");
    player = go->AddComponent<RecordingPlayer>();
    weapon = go->AddComponent<RecordingWeapon>();
    player->log = weapon->log = &calls;
    player->combat = weapon;
  }
  std::vector<engine::HapticsCommand> Commands(engine::Gamepad* g) const { return g->hapticsHistory(); }

  engine::test::TestWorld world;
  engine::InputActionAsset* asset = nullptr;
  engine::InputActionMap* map = nullptr;
  engine::Gamepad* pad = nullptr;
  RecordingPlayer* player = nullptr;
  RecordingWeapon* weapon = nullptr;
  Log calls;
};

TEST_F(RumbleSet, FeedbackRunsTheWeaponPresetForOneHundredMilliseconds) {
  GamepadRumbleBinder set(map, player);
  set.Enable();
  ASSERT_NE(set.rumble(), nullptr);
  EXPECT_EQ(set.rumble()->deviceId(), pad->deviceId());
  weapon->AttackDone();
  EXPECT_FLOAT_EQ(pad->lowFrequencyMotorSpeed(), 0.25f);
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.85f);
  // Waits well past the 100 ms, so that a second stop or a restart would show up in the history
  // too.
  world.Seconds(0.3f);
  const auto history = Commands(pad);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].kind, Kind::SetMotorSpeeds);
  EXPECT_EQ(history[1].kind, Kind::Reset);
  EXPECT_GE(history[1].time - history[0].time, 0.1 - 1e-6);
  // The stop comes on a frame, so it may be late by up to one frame of 1/60 s; the tiny extra term
  // absorbs rounding.
  EXPECT_LT(history[1].time - history[0].time, 0.1 + 1.0 / 60 + 1e-6);
  EXPECT_FALSE(set.rumble()->busy());
}

TEST_F(RumbleSet, ATriggerWhileBusyIsDroppedALaterOneRumblesAgain) {
  GamepadRumbleBinder set(map, player);
  set.Enable();
  weapon->AttackDone();
  world.Seconds(0.05f);
  weapon->AttackDone();  // 50 ms in: dropped
  world.Seconds(0.1f);
  weapon->AttackDone();  // 150 ms in: the first has ended
  world.Seconds(0.3f);
  const auto history = Commands(pad);
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[1].kind, Kind::Reset);
  EXPECT_EQ(history[2].kind, Kind::SetMotorSpeeds);
  // The four commands are a start at 0, a stop near 100 ms, a start at 150 ms and its stop. If the
  // trigger at 50 ms had been kept for later, the second start would have come near 100 ms, before
  // this bound.
  EXPECT_GE(history[2].time - history[0].time, 0.15 - 1e-6);
}

TEST_F(RumbleSet, EveryWeaponCommandHandsTheRumbleBack) {
  GamepadRumbleBinder set(map, player);
  set.Enable();
  EXPECT_EQ(weapon->attackDoneSets, 1);
  weapon->attackDone = nullptr;  // the weapon dropped it with its last attack
  // A command runs the registered handler, which puts the callback back; the count of sets goes
  // from 1 to 2.
  weapon->Command();
  EXPECT_EQ(weapon->attackDoneSets, 2);
  weapon->AttackDone();
  // No time has passed, so the start is the only command so far.
  EXPECT_EQ(Commands(pad).size(), 1u);
}

TEST_F(RumbleSet, EnablingTwiceRegistersOnce) {
  GamepadRumbleBinder set(map, player);
  set.Enable();
  set.Enable();
  EXPECT_EQ(weapon->handled.size(), 1u);
  // The same count is expected without a weapon, so the rumble registration is not among these 16.
  EXPECT_EQ(set.subscriptionCount(), 16u);
}

TEST_F(RumbleSet, DisposeTakesEverythingBackAndKeptCallbacksGoQuiet) {
  auto set = std::make_unique<GamepadRumbleBinder>(map, player);
  set->Enable();
  // Copies survive the set clearing the weapon's own fields, so they can be called after the
  // dispose and again after the set is gone. They must not reach the freed set in the second case.
  std::function<void()> keptRumble = weapon->attackDone;  // a weapon that held on to them
  std::function<void()> keptRearm = weapon->handled.begin()->second;
  set->Dispose();
  EXPECT_TRUE(weapon->handled.empty());
  EXPECT_EQ(weapon->attackDoneClears, 1);
  EXPECT_EQ(set->rumble(), nullptr);
  EXPECT_EQ(set->subscriptionCount(), 0u);
  keptRumble();
  keptRearm();
  set.reset();
  keptRumble();
  keptRearm();
  EXPECT_TRUE(Commands(pad).empty());
  // The kept handler must not hand the callback back to the weapon after the dispose.
  EXPECT_EQ(weapon->attackDoneSets, 1);
  EXPECT_EQ(weapon->attackDoneClears, 1);  // destroying a disposed set takes nothing back twice
}

TEST_F(RumbleSet, DisposingMidRumbleStillStopsTheGamepadAtTheEnd) {
  auto set = std::make_unique<GamepadRumbleBinder>(map, player);
  set->Enable();
  weapon->AttackDone();
  set->Dispose();
  set.reset();
  // Two frames are about 33 ms, well inside the 100 ms, so the motors must still be at their
  // preset speed.
  world.Frames(2);
  EXPECT_FLOAT_EQ(pad->lowFrequencyMotorSpeed(), 0.25f);  // not cut short
  world.Seconds(0.3f);
  ASSERT_EQ(Commands(pad).size(), 2u);
  EXPECT_EQ(Commands(pad)[1].kind, Kind::Reset);
}

TEST_F(RumbleSet, ASetDestroyedWithoutDisposeStillTakesTheRumbleBack) {
  {
    // The inner scope ends the set's life without a Dispose, leaving the clean-up to its
    // destructor.
    GamepadRumbleBinder set(map, player);
    set.Enable();
  }
  EXPECT_TRUE(weapon->handled.empty());
  EXPECT_EQ(weapon->attackDone, nullptr);
}

TEST_F(RumbleSet, WithoutAWeaponTheSetLogsAndStillHandlesInput) {
  player->combat = nullptr;
  GamepadRumbleBinder set(map, player);
  set.Enable();
  // A missing weapon costs only the rumble: no controller is made, an error is logged, and the
  // input subscriptions are all there.
  EXPECT_EQ(set.rumble(), nullptr);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "weapon control is missing; no rumble"));
  EXPECT_EQ(set.subscriptionCount(), 16u);
  set.Dispose();
}

TEST_F(RumbleSet, AWeaponDestroyedBeforeTheSetIsNotTouched) {
  GamepadRumbleBinder set(map, player);
  set.Enable();
  engine::Object::DestroyImmediate(weapon);
  // Keeps the fixture from holding a pointer to the destroyed component.
  weapon = nullptr;
  set.Dispose();  // must not call through the dead weapon
  EXPECT_EQ(set.rumble(), nullptr);
}

}  // namespace
}  // namespace game::handler_test
