/*
 * Feeds simulated gamepad, keyboard and mouse events into the game's action map and checks which
 * player and weapon calls KeyboardMouseInputActions makes. Set queues one control change and runs
 * a frame, in which the map raises its callbacks and the set calls the recording doubles; Take
 * then returns the calls made since the last Take. Shots and aim updates come from Tick, which the
 * tests call by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "characters/IPlayerCombat.h"
#include "characters/IPlayerController.h"
#include "characters/IShotAttack.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/KeyboardMouseInputActions.h"
#include "input_camera/tests/handler_test_support.h"
#include "world/items/PlayerService.h"

namespace game {
namespace {

using engine::Vector2;
using namespace handler_test;

// The keyboard-and-mouse set over the game's player map, driven through real devices.
class ActionSet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gate and the service source are shared by the whole run, so both are set again for each
    // test.
    FakePlayers::It().gate = true;
    ServiceLocator<PlayerService>::SetSource(&FakePlayers::Get);
    asset = engine::InputActionAsset::FromJson(ReadControls());
    ASSERT_NE(asset, nullptr);
    map = asset->FindActionMap("Player");
    ASSERT_NE(map, nullptr);
    map->Enable();
    pad = engine::InputSystem::AddDevice<engine::Gamepad>();
    keyboard = engine::Keyboard::current();
    mouse = engine::Mouse::current();
    engine::GameObject* go = world.Spawn("Player");
    player = go->AddComponent<RecordingPlayer>();
    weapon = go->AddComponent<RecordingWeapon>();
    player->log = weapon->log = &calls;
    player->combat = weapon;
    set = std::make_unique<KeyboardMouseInputActions>(map, player);
    set->Enable();
    // Cues go into the same log, which shows where they fall among the calls.
    cue = GameEvents::FeedbackCue.Subscribe([this](int c) { calls.push_back("FeedbackCue " + std::to_string(c)); });
  }
  void TearDown() override {
    set.reset();
    ServiceLocator<PlayerService>::SetSource(nullptr);
  }

  // Each change gets its own frame, so a press and its release arrive as two separate events.
  void Set(engine::InputControl* c, float v) {
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  void Set(engine::InputControl* c, Vector2 v) {
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  void Tap(engine::InputControl* c) {
    Set(c, 1.f);
    Set(c, 0.f);
  }
  // A partial press of the gamepad's tool button: started and canceled, never performed.
  void ToolTap() {
    Set(pad->rightShoulder(), 0.3f);
    Set(pad->rightShoulder(), 0.f);
  }
  engine::InputControl* Key(const char* name) { return keyboard->key(name); }
  // Empties the log as it returns it, so the next comparison covers only later calls.
  Log Take() {
    Log out;
    out.swap(calls);
    return out;
  }

  engine::test::TestWorld world;
  engine::InputActionAsset* asset = nullptr;
  engine::InputActionMap* map = nullptr;
  engine::Gamepad* pad = nullptr;
  engine::Keyboard* keyboard = nullptr;
  engine::Mouse* mouse = nullptr;
  RecordingPlayer* player = nullptr;
  RecordingWeapon* weapon = nullptr;
  std::unique_ptr<KeyboardMouseInputActions> set;
  HubSubscription cue;
  Log calls;
};

struct PressCase {
  const char* key;
  const char* call;
};

class SinglePressActions : public ActionSet, public ::testing::WithParamInterface<PressCase> {};

// The log must hold exactly one entry after press and release, so the release adds nothing.
TEST_P(SinglePressActions, EachPressReachesItsOperationOnce) {
  Tap(Key(GetParam().key));
  EXPECT_EQ(Take(), Log{GetParam().call});
}

INSTANTIATE_TEST_SUITE_P(Keys, SinglePressActions,
                         ::testing::Values(PressCase{"q", "Push"}, PressCase{"e", "Interact"},
                                           PressCase{"space", "PlayActionA"}, PressCase{"r", "UseHealthDrain"},
                                           PressCase{"escape", "OpenPanelOne"}, PressCase{"m", "RequestInventory"}));

// A second Enable must not subscribe again: the count stays at 16 and one press gives one
// Interact, not two.
TEST_F(ActionSet, SubscribesSixteenCallbacksOnceHoweverOftenEnabled) {
  EXPECT_EQ(set->subscriptionCount(), 16u);
  set->Enable();
  EXPECT_EQ(set->subscriptionCount(), 16u);
  Tap(Key("e"));
  EXPECT_EQ(Take(), Log{"Interact"});
}

// The first push gives a StartRunning of its own and then a facing with another; later changes
// give only that second pair. Up is 0 degrees and right is 90.
TEST_F(ActionSet, MovementStartsFacesKeepsRunningAndStops) {
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  EXPECT_TRUE(set->moving());
  EXPECT_EQ(Take(), (Log{"StartRunning", "SetFacing 0", "StartRunning"}));
  Set(pad->leftStick(), Vector2(1.f, 0.f));
  EXPECT_EQ(Take(), (Log{"SetFacing 90", "StartRunning"}));
  Set(pad->leftStick(), Vector2(0.f, 0.f));
  EXPECT_FALSE(set->moving());
  EXPECT_EQ(Take(), Log{"StopRunning"});
}

// Two keys combine: d alone points right, 90 degrees, and d with s points right and down, 135.
TEST_F(ActionSet, KeyboardMovementFacesTheCompositeDirection) {
  Set(Key("d"), 1.f);
  Set(Key("s"), 1.f);
  EXPECT_EQ(Take(), (Log{"StartRunning", "SetFacing 90", "StartRunning", "SetFacing 135", "StartRunning"}));
}

// In state 8 or 9 the release clears moving() without calling StopRunning. The state returns to 4
// at the top of the loop so that the second round can start moving.
TEST_F(ActionSet, MovementIsIgnoredWhileBusyWithAToolAndTheCancelKeepsRunning) {
  for (int state : {8, 9}) {
    player->state = 4;
    Set(pad->leftStick(), Vector2(0.f, 1.f));
    Take();
    player->state = state;
    Set(pad->leftStick(), Vector2(-1.f, 0.f));
    Set(pad->leftStick(), Vector2(0.f, 0.f));
    EXPECT_EQ(Take(), Log{}) << state;  // no facing, no run, no stop
    EXPECT_FALSE(set->moving());
  }
}

TEST_F(ActionSet, LockMoveStopsTheRunAndBlocksNewMovementUntilReleased) {
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  Take();
  Set(Key("leftShift"), 1.f);
  EXPECT_TRUE(set->moveLocked());
  EXPECT_FALSE(set->moving());
  EXPECT_FALSE(set->Query());  // the keyboard-and-mouse set never reports the lock
  Set(pad->leftStick(), Vector2(1.f, 0.f));
  EXPECT_EQ(Take(), (Log{"StopRunning", "SetFacing 90"}));  // turns, but does not run
  // Releasing the lock with the stick still pushed makes moving() true again without a call; the
  // run resumes at the next stick change.
  Set(Key("leftShift"), 0.f);
  EXPECT_FALSE(set->moveLocked());
  EXPECT_TRUE(set->moving());
  Set(pad->leftStick(), Vector2(0.f, -1.f));
  EXPECT_EQ(Take(), (Log{"SetFacing 180", "StartRunning"}));
}

// The press itself fires nothing: two ticks give two shots, and the tick after the release gives
// none.
TEST_F(ActionSet, HeldFireShootsOncePerTickUntilReleased) {
  Set(mouse->leftButton(), 1.f);
  EXPECT_TRUE(set->fireHeld());
  set->Tick();
  set->Tick();
  Set(mouse->leftButton(), 0.f);
  set->Tick();
  EXPECT_EQ(Take(), (Log{"FireSingleShot", "FireSingleShot"}));
}

// The first tap calls StopRunning even though nothing was moving. The aim input changes only x
// here, from 0.50 at zero input to 1.00, while y stays at 0.10.
TEST_F(ActionSet, ATapOfTheToolAimsTheTicksAimAndTheNextTapThrows) {
  ToolTap();
  EXPECT_TRUE(set->aiming());
  EXPECT_EQ(Take(), (Log{"StopRunning", "StartAim"}));
  set->Tick();  // aim input zero: the start value
  set->set_AimInput({96.f, 0.f});
  set->Tick();
  EXPECT_EQ(Take(), (Log{"Aim (0.50, 0.10)", "Aim (1.00, 0.10)"}));
  Set(pad->leftStick(), Vector2(1.f, 0.f));  // movement neither starts nor turns while aiming
  EXPECT_EQ(Take(), Log{});
  ToolTap();
  EXPECT_FALSE(set->aiming());
  EXPECT_EQ(Take(), (Log{"StopRunning", "Throw"}));
}

// The cancel uses up the press, so fireHeld() stays false and the ticks shoot nothing until the
// button is released and pressed again.
TEST_F(ActionSet, AFirePressThatCancelsTheAimFiresNothing) {
  ToolTap();
  Take();
  Set(mouse->leftButton(), 1.f);
  EXPECT_FALSE(set->aiming());
  EXPECT_FALSE(set->fireHeld());
  set->Tick();
  set->Tick();
  Set(mouse->leftButton(), 0.f);
  EXPECT_EQ(Take(), Log{"CancelAim"});
  Set(mouse->leftButton(), 1.f);  // the next press fires again
  set->Tick();
  EXPECT_EQ(Take(), Log{"FireSingleShot"});
}

// StopRunning still comes first; cue 0 takes the place of StartAim.
TEST_F(ActionSet, WithTheThrowGateClosedTheToolTapGivesFeedbackInstead) {
  FakePlayers::It().gate = false;
  ToolTap();
  EXPECT_FALSE(set->aiming());
  EXPECT_EQ(Take(), (Log{"StopRunning", "FeedbackCue 0"}));
}

TEST_F(ActionSet, WithoutPlayerServiceTheToolTapIsLoggedAndStartsNothing) {
  ServiceLocator<PlayerService>::SetSource(nullptr);
  ToolTap();
  EXPECT_EQ(Take(), Log{"StopRunning"});
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "PlayerService is missing"));
}

// The press is full here, unlike in ToolTap, so it starts planting, and its release ends that
// instead of starting an aim.
TEST_F(ActionSet, AFullToolPressHoldsAndTheReleaseEndsTheHold) {
  Set(mouse->rightButton(), 1.f);
  EXPECT_TRUE(set->holding());
  Set(mouse->rightButton(), 0.f);
  EXPECT_FALSE(set->holding());
  EXPECT_FALSE(set->aiming());
  EXPECT_EQ(Take(), (Log{"StartPlanting", "StopRunning", "StopPlanting"}));
}

TEST_F(ActionSet, TickOutsideAnAimFacesTheAimInput) {
  set->Tick();  // zero input: nothing
  set->set_AimInput({-1.f, 0.f});
  set->Tick();
  EXPECT_EQ(Take(), Log{"SetFacing 270"});
}

TEST_F(ActionSet, InterruptEndsAnActiveAimHoldAndRun) {
  ToolTap();
  Set(pad->leftStick(), Vector2(0.f, 1.f));  // ignored: aiming
  Take();
  // The stick push came during the aim and started no run, so the aim is all there is to end.
  set->Interrupt();
  EXPECT_EQ(Take(), Log{"CancelAim"});
  EXPECT_FALSE(set->aiming());

  Set(mouse->rightButton(), 1.f);
  // The stick is still up from before, so it is centred first to make the next push a new start.
  Set(pad->leftStick(), Vector2(0.f, 0.f));
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  Set(mouse->leftButton(), 1.f);
  Take();
  // Ending held fire needs no call, so only the hold and the run are logged. With fireHeld()
  // cleared, the Tick below shoots nothing although the button is still down.
  set->Interrupt();
  EXPECT_EQ(Take(), (Log{"StopPlanting", "StopRunning"}));
  EXPECT_FALSE(set->holding() || set->moving() || set->fireHeld() || set->moveLocked() || set->aiming());
  set->Tick();
  set->Interrupt();  // nothing left to end
  EXPECT_EQ(Take(), Log{});
}

TEST_F(ActionSet, DisposedSetHearsNothingMore) {
  set->Dispose();
  EXPECT_EQ(set->subscriptionCount(), 0u);
  Tap(Key("e"));
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  EXPECT_EQ(Take(), Log{});
}

// The set has one callback on Interact, so the count drops by exactly one. A callback left behind
// would call into a destroyed set at the next press.
TEST_F(ActionSet, ASetDestroyedBeforeItsActionsLeavesNoCallbackBehind) {
  engine::InputAction* interact = map->FindAction("Interact");
  const size_t before = interact->started.count();
  set.reset();
  EXPECT_EQ(interact->started.count(), before - 1);
  Tap(Key("e"));
  EXPECT_EQ(Take(), Log{});
}

TEST_F(ActionSet, APlayerWithoutAWeaponLogsAndKeepsMoving) {
  player->combat = nullptr;
  // The assignment destroys the first set before the new one is enabled, so the e press is heard
  // once. Push and StartAim are absent from the log, while calls on the player go on.
  set = std::make_unique<KeyboardMouseInputActions>(map, player);
  set->Enable();
  Tap(Key("q"));
  ToolTap();
  EXPECT_FALSE(set->aiming());
  Tap(Key("e"));
  EXPECT_EQ(Take(), (Log{"StopRunning", "Interact"}));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "weapon control is missing"));
}

TEST(ActionSetMaps, MissingMapOrActionsAreLoggedAndTheRestWorks) {
  engine::test::TestWorld world;
  Log calls;
  engine::GameObject* go = world.Spawn("Player");
  auto* player = go->AddComponent<RecordingPlayer>();
  player->log = &calls;

  KeyboardMouseInputActions none(nullptr, player);
  none.Enable();
  EXPECT_EQ(none.subscriptionCount(), 0u);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "player action map is missing"));

  // The map is declared before the set, so the set is destroyed first, while the map still exists.
  // Only Interact is defined, which gives one subscription; an absent action such as Move is
  // logged and passed over.
  engine::InputActionMap partial("Player");
  partial.AddAction("Interact", engine::InputActionType::Button, "<Keyboard>/e");
  partial.Enable();
  KeyboardMouseInputActions some(&partial, player);
  some.Enable();
  EXPECT_EQ(some.subscriptionCount(), 1u);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no action 'Move'"));
  engine::InputSystem::QueueDeltaStateEvent(engine::Keyboard::current()->key("e"), 1.f);
  world.Frames(1);
  EXPECT_EQ(calls, Log{"Interact"});
}

}  // namespace
}  // namespace game
