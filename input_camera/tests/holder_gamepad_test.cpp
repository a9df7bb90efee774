// The holder's binder with the game's own handler sets: a gamepad gets the rumble set, and a set
// replaced on a scheme change or dropped at the level's end ends what it started.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameEvents.h"
#include "engine/core/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/GamepadRumbleBinder.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/KeyboardMouseInputActions.h"
#include "input_camera/SwipeGestureInput.h"
#include "input_camera/tests/handler_test_support.h"

namespace game::handler_test {
namespace {

class GamepadBinder : public ::testing::Test {
 protected:
  void SetUp() override {
    FakePlayers::It().gate = true;
    ServiceLocator<PlayerService>::SetSource(&FakePlayers::Get);
    // An empty factory selects the game's own handler sets instead of recording ones.
    InputActionsHolder::SetHandlerSetFactoryForTests({});
    pad = engine::InputSystem::AddDevice<engine::Gamepad>();
    engine::GameObject* go = world.Spawn("Input");
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    ASSERT_NE(asset, nullptr);
    playerInput = go->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_defaultControlScheme("Keyboard&Mouse");
    playerInput->set_actions(asset);
    go->AddComponent<SwipeGestureInput>();
    // Added last, because the holder looks for PlayerInput while waking and logs an error when it
    // finds none.
    holder = go->AddComponent<InputActionsHolder>();

    engine::GameObject* p = world.Spawn("Player");
    player = p->AddComponent<RecordingPlayer>();
    weapon = p->AddComponent<RecordingWeapon>();
    // Player and weapon share one log, so the order of calls across the two can be checked.
    player->log = weapon->log = &calls;
    player->combat = weapon;
    binder().Bind(player, holder->DeviceTracker()->CurrentKind());
  }
  void TearDown() override { ServiceLocator<PlayerService>::SetSource(nullptr); }

  PlayerInputBinder& binder() { return holder->tracker()->binder(); }
  void Set(engine::InputControl* c, float v) {
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  // Any use of the gamepad switches to its scheme.
  GamepadRumbleBinder* SwitchToGamepad() {
    // Select is pressed and released, and the log is then cleared, so nothing caused by the switch
    // itself reaches a test's expectations.
    Set(pad->selectButton(), 1.f);
    Set(pad->selectButton(), 0.f);
    calls.clear();
    // This has to be EXPECT, because ASSERT needs a function returning void. Callers check the
    // returned pointer, which is null when the live set is of another type.
    EXPECT_EQ(holder->DeviceTracker()->CurrentKind(), InputDeviceKind::Gamepad);
    return dynamic_cast<GamepadRumbleBinder*>(binder().handlerSet());
  }
  Log Take() {
    Log out;
    out.swap(calls);
    return out;
  }

  engine::test::TestWorld world;
  engine::Gamepad* pad = nullptr;
  engine::PlayerInput* playerInput = nullptr;
  InputActionsHolder* holder = nullptr;
  RecordingPlayer* player = nullptr;
  RecordingWeapon* weapon = nullptr;
  Log calls;
};

TEST_F(GamepadBinder, SwitchingToTheGamepadGivesTheRumbleSetOverThePlayerMap) {
  ASSERT_NE(dynamic_cast<KeyboardMouseInputActions*>(binder().handlerSet()), nullptr);
  GamepadRumbleBinder* set = SwitchToGamepad();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->subscriptionCount(), 16u);
  ASSERT_NE(set->rumble(), nullptr);
  // The rumble is tied to the pad that is in use, by its device id.
  EXPECT_EQ(set->rumble()->deviceId(), pad->deviceId());
  EXPECT_FALSE(binder().TargetQuery());

  engine::InputSystem::QueueDeltaStateEvent(pad->leftStick(), engine::Vector2(1.f, 0.f));
  world.Frames(1);
  binder().Tick();
  // One pair comes from the stick event during the frame and the other from the explicit Tick. A
  // world frame alone does not tick the set.
  EXPECT_EQ(Take(), (Log{"StartRunning", "SetFacing 90", "StartRunning", "SetFacing 90"}));
  weapon->AttackDone();
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.85f);
  // The pulse ends by itself: 0.3 s later the motor is back at zero without another call.
  world.Seconds(0.3f);
  EXPECT_EQ(pad->highFrequencyMotorSpeed(), 0.f);
}

TEST_F(GamepadBinder, ASchemeChangeEndsTheAimOrHoldAndTakesTheRumbleBack) {
  struct Case {
    const char* name;
    float toolPress;  // a partial press taps (aims), a full one holds
    const char* ended;
  };
  for (const Case c : {Case{"aim", 0.3f, "CancelAim"}, Case{"hold", 1.f, "StopPlanting"}}) {
    ASSERT_NE(SwitchToGamepad(), nullptr) << c.name;
    Set(pad->rightShoulder(), c.toolPress);
    // The aim case releases the button, so the aim stands with nothing held. The hold case keeps
    // it pressed across the scheme change, which is why two paths could end it.
    if (c.toolPress < 0.5f) Set(pad->rightShoulder(), 0.f);
    Take();
    // Read before the switch, because the loop runs twice with the same weapon and the count
    // carries over.
    const int clears = weapon->attackDoneClears;
    ASSERT_TRUE(playerInput->SwitchCurrentControlScheme("Keyboard&Mouse"));
    // Ended once: by the cancel of the tool action that lost its control, or by the set's interrupt.
    const Log log = Take();
    // Exactly one ending is wanted: none would leave the player stuck in the action, and two would
    // cancel it again after it was over.
    EXPECT_EQ(std::count(log.begin(), log.end(), c.ended), 1) << c.name;
    EXPECT_NE(dynamic_cast<KeyboardMouseInputActions*>(binder().handlerSet()), nullptr) << c.name;
    EXPECT_TRUE(weapon->handled.empty()) << c.name;
    EXPECT_EQ(weapon->attackDoneClears, clears + 1) << c.name;
    Set(pad->rightShoulder(), 0.f);  // the old press ends without reaching anyone
    Take();
  }
}

TEST_F(GamepadBinder, TheLevelsEndLeavesNoLiveGamepadSet) {
  ASSERT_NE(SwitchToGamepad(), nullptr);
  // A partial press and its release start an aim that is still standing when the level ends.
  Set(pad->rightShoulder(), 0.3f);
  Set(pad->rightShoulder(), 0.f);
  Take();
  GameEvents::LevelCompleted.Raise();
  EXPECT_EQ(Take(), Log{"CancelAim"});
  EXPECT_EQ(binder().handlerSet(), nullptr);
  EXPECT_TRUE(weapon->handled.empty());
  // The weapon outlives the set, so a callback left on it would run into a disposed object.
  EXPECT_EQ(weapon->attackDone, nullptr);
  // Later input, scheme changes and weapon feedback reach nothing.
  ASSERT_TRUE(playerInput->SwitchCurrentControlScheme("Keyboard&Mouse"));
  // Switching away and back would normally build a rumble set. After the level's end it must not.
  ASSERT_TRUE(playerInput->SwitchCurrentControlScheme("Gamepad"));
  EXPECT_EQ(binder().handlerSet(), nullptr);
  Set(pad->buttonSouth(), 1.f);
  binder().Tick();
  EXPECT_EQ(Take(), Log{});
  // No attack was reported, so the pad has received no motor command at all, not even a stop.
  EXPECT_TRUE(pad->hapticsHistory().empty());
}

}  // namespace
}  // namespace game::handler_test
