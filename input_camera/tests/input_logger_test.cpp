// The input transcript: one log line per phase callback of the player's actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputActionLogger.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/SwipeGestureInput.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

// Each test drives a virtual gamepad and compares the exact text the logger wrote. SetUp adds the
// pad alone; the player input and holder come from MakeHolder, so a test can start the logger
// before the holder exists or build a holder that lacks a player input.
class InputLog : public ::testing::Test {
 protected:
  void SetUp() override { pad = engine::InputSystem::AddDevice<engine::Gamepad>(); }

  void MakeHolder() {
    engine::GameObject* go = world.Spawn("Input");
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    ASSERT_NE(asset, nullptr);
    playerInput = go->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_defaultControlScheme("Gamepad");
    playerInput->set_actions(asset);
    go->AddComponent<SwipeGestureInput>();
    go->AddComponent<InputActionsHolder>();
  }
  void Set(engine::InputControl* c, float v) {
    // A queued event takes effect when the input system next updates, so the frame step belongs to
    // the press. Without it two calls in a row would fall into one update.
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  void Set(engine::InputControl* c, engine::Vector2 v) {
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  // The logger's lines, taken out of the log.
  Lines Take() {
    Lines out;
    // rfind with start position 0 is a prefix test, so "input: Fire started" passes and a line
    // that merely contains "input: " further on does not.
    for (const auto& e : world.log().entries())
      if (e.type == engine::LogType::Log && e.message.rfind("input: ", 0) == 0) out.push_back(e.message);
    // Clear drops the whole log, errors included, so a test that checks for an error has to do so
    // before calling Take.
    world.log().Clear();
    return out;
  }

  engine::test::TestWorld world;
  engine::Gamepad* pad = nullptr;
  engine::PlayerInput* playerInput = nullptr;
};

TEST_F(InputLog, LogsEachPhaseOfThePlayersActions) {
  MakeHolder();
  world.Add<InputActionLogger>("Logger");
  world.Frames(1);
  Set(pad->leftStick(), engine::Vector2(0.f, 1.f));
  Set(pad->leftStick(), engine::Vector2(0.f, 0.f));
  Set(pad->rightTrigger(), 1.f);
  Set(pad->rightTrigger(), 0.f);
  Set(pad->rightShoulder(), 0.3f);  // a partial press: started alone
  EXPECT_EQ(Take(), (Lines{"input: Move started (0.00, 1.00)", "input: Move performed (0.00, 1.00)",
                           "input: Move canceled", "input: Fire started", "input: Fire performed",
                           "input: Fire canceled", "input: UseTool started"}));
  // The menu map is not the player's.
  playerInput->SwitchCurrentActionMap("Menu");
  // The shoulder button is still held at 0.3 when the map changes. Whatever the switch itself logs
  // is thrown away here, so the next Take shows the effect of the menu press alone.
  Take();
  Set(pad->buttonSouth(), 1.f);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(InputLog, WaitsForTheHolderAndWatchesOnce) {
  auto* logger = world.Add<InputActionLogger>("Logger");
  // With no holder in the world the logger keeps looking instead of giving up; 0.2 seconds after
  // the holder appears it must have found it.
  world.Seconds(0.3f);
  EXPECT_FALSE(logger->watching());
  MakeHolder();
  world.Seconds(0.2f);
  EXPECT_TRUE(logger->watching());
  Set(pad->buttonSouth(), 1.f);
  // Two lines, not four: the search must end with a single subscription however long it ran.
  EXPECT_EQ(Take(), (Lines{"input: Interact started", "input: Interact performed"}));
}

TEST_F(InputLog, AGivenMapReplacesTheOldOneAndADestroyedLoggerGoesQuiet) {
  MakeHolder();
  auto* logger = world.Add<InputActionLogger>("Logger");
  world.Frames(1);
  engine::InputActionMap* map = playerInput->actions()->FindActionMap("Player");
  logger->Watch(map);  // the same map again: still one line per callback
  Set(pad->buttonEast(), 1.f);
  EXPECT_EQ(Take(), (Lines{"input: Dodge started", "input: Dodge performed"}));
  // Disabled while the button is down, so the release that follows would log "canceled" if the
  // subscription were still live.
  logger->set_enabled(false);
  Set(pad->buttonEast(), 0.f);
  EXPECT_EQ(Take(), Lines{});
  // Enabled again before the destroy, so that the silence at the end comes from the destruction
  // and not from the disabled state.
  logger->set_enabled(true);
  engine::Object::Destroy(logger->gameObject());
  world.Frames(1);
  Set(pad->buttonEast(), 1.f);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(InputLog, AHolderWithoutPlayerMapIsReported) {
  engine::GameObject* go = world.Spawn("Input");
  go->AddComponent<SwipeGestureInput>();
  go->AddComponent<InputActionsHolder>();  // no PlayerInput
  auto* logger = world.Add<InputActionLogger>("Logger");
  world.Frames(2);
  EXPECT_FALSE(logger->watching());
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "InputActionLogger: the input holder has no 'Player'"));
}

// Uses a map built in code and handed straight to Watch, so neither holder nor player input is
// involved. A Value action reports started and performed, a PassThrough action performed alone.
TEST(InputLogLines, ValuesShowForValueActionsOnly) {
  engine::test::TestWorld world;
  engine::InputActionMap map("Test");
  map.AddAction("Zoom", engine::InputActionType::Value, "<Gamepad>/leftTrigger");
  map.AddAction("Aim", engine::InputActionType::PassThrough, "<Gamepad>/rightStick");
  auto* logger = world.Add<InputActionLogger>("Logger");
  logger->Watch(&map);
  map.Enable();
  engine::Gamepad* pad = engine::InputSystem::AddDevice<engine::Gamepad>();
  // The entries are read below without the prefix filter, so anything logged during setup has to
  // go first.
  world.log().Clear();
  engine::InputSystem::QueueDeltaStateEvent(pad->leftTrigger(), 0.25f);
  engine::InputSystem::QueueDeltaStateEvent(pad->rightStick(), engine::Vector2(1.f, 0.f));
  world.Frames(1);
  Lines lines;
  for (const auto& e : world.log().entries()) lines.push_back(e.message);
  EXPECT_EQ(lines, (Lines{"input: Zoom started 0.25", "input: Zoom performed 0.25", "input: Aim performed (1.00, 0.00)"}));
}

}  // namespace
}  // namespace game
