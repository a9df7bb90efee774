// The gamepad handler sets over the game's player map, driven through a real gamepad: which
// operations of the player and its weapon each phase sequence reaches.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/GamepadRumbleBinder.h"
#include "input_camera/InputHandlerBase.h"
#include "input_camera/tests/handler_test_support.h"

namespace game::handler_test {
namespace {

using engine::Vector2;

// One step of a script: a control set to a value (then one frame), a tick of the set, or a change of
// the player's state.
struct Step {
  enum Kind { Control, Tick, State } kind = Control;
  // A name that ControlOf knows; "key:" in front selects a keyboard key.
  const char* control = "";
  // Buttons, triggers and keys use x alone; the stick uses both parts.
  Vector2 value;
  int state = 0;
};
// The stick keeps this value until a later step changes it, so a following Tick sees it held.
Step Stick(float x, float y) { return {Step::Control, "leftStick", {x, y}}; }
Step Press(const char* control, float v = 1.f) { return {Step::Control, control, {v, 0.f}}; }
Step Release(const char* control) { return Press(control, 0.f); }
Step Tick() { return {Step::Tick, "", {}, 0}; }
Step PlayerState(int s) { return {Step::State, "", {}, s}; }

// A script's steps become input events, the frame after each event lets the enabled map call the
// handler set, and the set calls the recording player and weapon, which write to one log. Tests
// compare that log, so they check the order of calls as well as the calls themselves.
class GamepadSet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake is shared between tests, so a gate closed by one test has to be opened again for
    // the next.
    FakePlayers::It().gate = true;
    ServiceLocator<PlayerService>::SetSource(&FakePlayers::Get);
    asset = engine::InputActionAsset::FromJson(ReadControls());
    ASSERT_NE(asset, nullptr);
    map = asset->FindActionMap("Player");
    ASSERT_NE(map, nullptr);
    map->Enable();
    pad = engine::InputSystem::AddDevice<engine::Gamepad>();
    engine::GameObject* go = world.Spawn("Player");
    player = go->AddComponent<RecordingPlayer>();
    weapon = go->AddComponent<RecordingWeapon>();
    // Player and weapon share one log, otherwise the order between a call on one and a call on the
    // other would be lost.
    player->log = weapon->log = &calls;
    player->combat = weapon;
    // Feedback cues go into the same log, so a script can also show that a cue came in place of an
    // operation.
    cue = GameEvents::FeedbackCue.Subscribe([this](int c) { calls.push_back("FeedbackCue " + std::to_string(c)); });
  }
  void TearDown() override {
    // The set goes first, while the player, weapon and map it was built with still exist.
    set.reset();
    ServiceLocator<PlayerService>::SetSource(nullptr);
  }

  // The set is stored before it is enabled, and the fixture owns it; the returned pointer is valid
  // until the next Make or reset. Storing destroys an earlier set only after the new one has been
  // built, so a test that needs two in turn resets the first itself.
  template <class T>
  T* Make() {
    auto made = std::make_unique<T>(map, player);
    T* raw = made.get();
    set = std::move(made);
    set->Enable();
    return raw;
  }
  engine::InputControl* ControlOf(const std::string& name) {
    // "key:d" looks up "d" on the current keyboard; the other names are controls of the fixture's
    // gamepad.
    if (name.rfind("key:", 0) == 0) return engine::Keyboard::current()->key(name.substr(4));
    if (name == "leftStick") return pad->leftStick();
    if (name == "rightTrigger") return pad->rightTrigger();
    if (name == "leftTrigger") return pad->leftTrigger();
    if (name == "rightShoulder") return pad->rightShoulder();
    if (name == "buttonNorth") return pad->buttonNorth();
    if (name == "buttonSouth") return pad->buttonSouth();
    if (name == "buttonEast") return pad->buttonEast();
    if (name == "buttonWest") return pad->buttonWest();
    if (name == "start") return pad->startButton();
    if (name == "select") return pad->selectButton();
    // An unknown name fails the test, and the null makes Run drop the remaining steps.
    ADD_FAILURE() << "no control " << name;
    return nullptr;
  }
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      // Tick and State run no frame, so a new state is first seen by the next callback or tick.
      switch (s.kind) {
        case Step::Tick: set->Tick(); break;
        case Step::State: player->state = s.state; break;
        case Step::Control: {
          engine::InputControl* c = ControlOf(s.control);
          if (!c) return;
          if (std::string(s.control) == "leftStick") engine::InputSystem::QueueDeltaStateEvent(c, s.value);
          else engine::InputSystem::QueueDeltaStateEvent(c, s.value.x);
          // Each control change gets its own frame; without it a press and its release would be
          // queued together, and the set might not meet them as separate phases.
          world.Frames(1);
          break;
        }
      }
    }
  }
  // Swapping empties the log, so the next Take returns only what happened since this one.
  Log Take() {
    Log out;
    out.swap(calls);
    return out;
  }

  // Declared first and so destroyed last, after the set that points at the player and weapon
  // spawned here.
  engine::test::TestWorld world;
  engine::InputActionAsset* asset = nullptr;
  engine::InputActionMap* map = nullptr;
  engine::Gamepad* pad = nullptr;
  RecordingPlayer* player = nullptr;
  RecordingWeapon* weapon = nullptr;
  std::unique_ptr<PlayerInputActions> set;
  HubSubscription cue;
  Log calls;
};

struct ScriptCase {
  const char* name;
  std::vector<Step> steps;
  Log expected;
  // Makes a failing case print its name in place of its raw bytes.
  friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
};

class GamepadScripts : public GamepadSet, public ::testing::WithParamInterface<ScriptCase> {};

// The whole log must match, so a call too many fails a case just as a missing one does.
TEST_P(GamepadScripts, ReachTheirOperations) {
  Make<GamepadRumbleBinder>();
  Run(GetParam().steps);
  EXPECT_EQ(Take(), GetParam().expected);
}

// A partial press of the tool button is started and canceled, never performed: a tap.
const std::vector<Step> kToolTap = {Press("rightShoulder", 0.3f), Release("rightShoulder")};

// Lets a row splice a shared sequence such as the tool tap between steps of its own, in the given
// order.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A stick push from rest logs StartRunning twice, around the facing; a further push logs it once,
// after the facing. While locked, a push still turns the player but starts no run, and letting go
// of the lock does not restart one: the next push does. The trigger press logs nothing itself,
// each tick while it is held fires, and the tick after the release does not. A press that cancels
// an aim is used up: its two ticks fire nothing, and only a new press followed by a tick gives the
// single shot.
INSTANTIATE_TEST_SUITE_P(
    Phases, GamepadScripts,
    ::testing::Values(
        ScriptCase{"SinglePresses",
                   {Press("buttonNorth"), Release("buttonNorth"), Press("buttonSouth"), Release("buttonSouth"),
                    Press("buttonEast"), Release("buttonEast"), Press("buttonWest"), Release("buttonWest"),
                    Press("start"), Release("start"), Press("select"), Release("select")},
                   {"Push", "Interact", "PlayActionA", "UseHealthDrain", "OpenPanelOne", "RequestInventory"}},
        ScriptCase{"StickStartsFacesRunsAndStops",
                   {Stick(0.f, 1.f), Stick(1.f, 0.f), Stick(0.f, 0.f)},
                   {"StartRunning", "SetFacing 0", "StartRunning", "SetFacing 90", "StartRunning", "StopRunning"}},
        ScriptCase{"TickFacesTheHeldStickAtOnceOnTheFirstValue",
                   {Stick(-1.f, 0.f), Tick()},
                   {"StartRunning", "SetFacing 270", "StartRunning", "SetFacing 270"}},
        ScriptCase{"HeldTriggerFiresOncePerTick",
                   {Press("rightTrigger"), Tick(), Tick(), Release("rightTrigger"), Tick()},
                   {"FireSingleShot", "FireSingleShot"}},
        ScriptCase{"ToolTapAimsTicksAimAndTheNextTapThrows",
                   Join({kToolTap, {Tick(), Stick(1.f, 0.f)}, kToolTap}),
                   {"StopRunning", "StartAim", "Aim (0.50, 0.10)", "StopRunning", "Throw"}},
        ScriptCase{"FirePressThatCancelsTheAimFiresNothing",
                   Join({kToolTap, {Press("rightTrigger"), Tick(), Tick(), Release("rightTrigger"), Press("rightTrigger"),
                                    Tick()}}),
                   {"StopRunning", "StartAim", "CancelAim", "FireSingleShot"}},
        ScriptCase{"FullToolPressHoldsAndTheReleaseEndsIt",
                   {Press("rightShoulder"), Release("rightShoulder")},
                   {"StartPlanting", "StopRunning", "StopPlanting"}},
        ScriptCase{"LockStopsTheRunAndBlocksNewRunsUntilReleased",
                   {Stick(0.f, 1.f), Press("leftTrigger"), Stick(1.f, 0.f), Release("leftTrigger"), Stick(0.f, -1.f)},
                   {"StartRunning", "SetFacing 0", "StartRunning", "StopRunning", "SetFacing 90", "SetFacing 180",
                    "StartRunning"}},
        ScriptCase{"MovementIsIgnoredWhileBusyWithATool",
                   {PlayerState(8), Stick(0.f, 1.f), PlayerState(9), Stick(1.f, 0.f), Stick(0.f, 0.f)},
                   {"StartRunning"}},
        ScriptCase{"KeysMoveButNeverTurnTheGamepadSet",
                   {Press("key:d"), Release("key:d")},
                   {"StartRunning", "StartRunning", "StopRunning"}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST_F(GamepadSet, ThrowGateClosedGivesFeedbackInsteadOfAnAim) {
  Make<GamepadRumbleBinder>();
  // Closed after the set was enabled, which shows that the gate is asked at the tap and not
  // remembered from the start.
  FakePlayers::It().gate = false;
  Run(kToolTap);
  EXPECT_FALSE(set->aiming());
  // The parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(Take(), (Log{"StopRunning", "FeedbackCue 0"}));
}

TEST_F(GamepadSet, TickFacingTurnsSmoothlyTowardsTheStick) {
  Make<GamepadRumbleBinder>();
  // The first tick takes the stick's value whole, which leaves the smoothing at east, 90 degrees.
  Run({Stick(1.f, 0.f), Tick()});
  Take();
  Run({Stick(0.f, 1.f)});  // the callback turns at once, unsmoothed
  EXPECT_FLOAT_EQ(player->facing.y, 0.f);
  set->Tick();  // the tick's facing starts from the last smoothed value (east) and moves towards north
  // Strictly between the two ends: at 90 the tick would not have moved, at 0 it would have skipped
  // the smoothing.
  EXPECT_GT(player->facing.y, 1.f);
  EXPECT_LT(player->facing.y, 89.f);
  // The smoothing closes in on north step by step, so it gets sixty frames and a tolerance of half
  // a degree.
  for (int i = 0; i < 60; ++i) {
    world.Frames(1);
    set->Tick();
  }
  EXPECT_NEAR(player->facing.y, 0.f, 0.5f);
}

TEST_F(GamepadSet, WithoutAGamepadTheTickChangesNothing) {
  Make<GamepadRumbleBinder>();
  // The gamepad goes after the set was enabled, so this covers a device lost during play.
  engine::InputSystem::RemoveDevice(pad);
  ASSERT_EQ(engine::Gamepad::current(), nullptr);
  Run({Tick()});
  EXPECT_EQ(Take(), Log{});
}

TEST_F(GamepadSet, QueryIsTheMoveLockForTheBaseAndAlwaysFalseWithRumble) {
  struct Case {
    bool rumble;
    bool lockedQuery;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    if (c.rumble) Make<GamepadRumbleBinder>();
    else Make<InputHandlerBase>();
    EXPECT_FALSE(set->Query());
    Run({Press("leftTrigger")});
    // Both kinds of set take the lock; they differ only in what Query reports, so the lock is
    // checked apart from it.
    EXPECT_TRUE(set->moveLocked());
    EXPECT_EQ(set->Query(), c.lockedQuery) << c.rumble;
    Run({Release("leftTrigger")});
    EXPECT_FALSE(set->Query());
    // Removes this set before the next pass builds one on the same map, so that two are never
    // enabled together.
    set.reset();
  }
}

TEST_F(GamepadSet, InterruptEndsAnAimOrHoldOfTheGamepadSet) {
  Make<GamepadRumbleBinder>();
  Run(kToolTap);
  // Drops the calls that began the aim, so the log below starts with what the interrupt did.
  Take();
  set->Interrupt();
  // A full press with no release: the hold is ended by the interrupt while the button is still
  // down.
  Run({Press("rightShoulder")});
  set->Interrupt();
  EXPECT_EQ(Take(), (Log{"CancelAim", "StartPlanting", "StopPlanting"}));
  EXPECT_FALSE(set->aiming() || set->holding());
}

}  // namespace
}  // namespace game::handler_test
