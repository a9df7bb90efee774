// PlayerInput: control schemes chosen at enable, switched on first use of another device (one
// onControlsChanged per switch), action map switches, device loss.
#include "engine/input/tests/InputTestSupport.h"

namespace engine::test {
namespace {

// Loads the asset for each test but leaves the player to MakePlayer, because several tests must
// add or remove devices before the player chooses its scheme.
class PlayerInputTest : public InputFixture {
 protected:
  InputActionAsset* asset = nullptr;
  PlayerInput* player = nullptr;
  // Counts notifications from the end of MakePlayer on, so zero means that nothing has switched
  // since the setup.
  int controlsChanged = 0;
  // The scheme as read inside the callback, which shows that the new scheme is already in place
  // when listeners are told.
  std::vector<std::string> schemesSeen;

  void SetUp() override {
    asset = dynamic_cast<InputActionAsset*>(AssetDatabase::Load("input/GameControls.inputactions"));
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the asset
    // unchecked.
    ASSERT_NE(asset, nullptr);
  }
  // The defaults are set before the asset, so they are known when the actions arrive. The listener
  // comes last, which keeps anything raised during setup out of the counters.
  void MakePlayer(bool neverAutoSwitch = false) {
    GameObject* go = world.Spawn("Player");
    player = go->AddComponent<PlayerInput>();
    player->set_defaultActionMap("Player");
    player->set_defaultControlScheme("Keyboard&Mouse");
    player->set_neverAutoSwitchControlSchemes(neverAutoSwitch);
    player->set_actions(asset);
    player->onControlsChanged.Add([this](PlayerInput& p) {
      ++controlsChanged;
      schemesSeen.push_back(p.currentControlScheme());
    });
  }
  InputAction* Action(const char* path) { return asset->FindAction(path, true); }
};

// A connected but unused gamepad must change nothing: the default scheme is taken and the pad is
// not among the player's devices.
TEST_F(PlayerInputTest, StartsWithTheDefaultSchemeAndMap) {
  AddGamepad();
  MakePlayer();
  EXPECT_EQ(player->currentControlScheme(), "Keyboard&Mouse");
  ASSERT_NE(player->currentActionMap(), nullptr);
  EXPECT_EQ(player->currentActionMap()->name(), "Player");
  EXPECT_TRUE(player->inputIsActive());
  EXPECT_TRUE(Action("Player/Move")->enabled());
  EXPECT_FALSE(Action("Menu/Cancel")->enabled());
  // Comparing vectors checks the order too: keyboard first, then mouse.
  EXPECT_EQ(player->devices(), (std::vector<InputDevice*>{Keyboard::current(), Mouse::current()}));
  EXPECT_EQ(controlsChanged, 0);
  // Gamepad bindings are masked out until the gamepad scheme is active.
  for (InputControl* c : Action("Player/Fire")->controls()) EXPECT_EQ(dynamic_cast<Gamepad*>(c->device()), nullptr);
}

TEST_F(PlayerInputTest, WithoutKeyboardTheFirstPossibleSchemeIsTaken) {
  // Must come before MakePlayer, as the scheme is chosen there. Without the keyboard the default
  // scheme no longer fits, even though the mouse is still present.
  InputSystem::RemoveDevice(Keyboard::current());
  AddGamepad();
  MakePlayer();
  EXPECT_EQ(player->currentControlScheme(), "Gamepad");
}

// Only the mouse is left, which satisfies neither scheme. Fire then has no controls at all,
// although the mouse button can trigger it under the keyboard and mouse scheme.
TEST_F(PlayerInputTest, NoFittingSchemeLeavesTheSchemeEmpty) {
  InputSystem::RemoveDevice(Keyboard::current());
  MakePlayer();
  EXPECT_EQ(player->currentControlScheme(), "");
  EXPECT_TRUE(Action("Player/Fire")->controls().empty());
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "no control scheme"));
}

TEST_F(PlayerInputTest, FirstUseOfTheGamepadSwitchesOnceAndTheInputArrives) {
  Gamepad* pad = AddGamepad();
  MakePlayer();
  InputAction* move = Action("Player/Move");
  PhaseLog log(move);
  // A single event has to do two things: switch the scheme and then reach the action through the
  // newly active bindings. The log below would stay empty if the switch consumed it.
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  EXPECT_EQ(controlsChanged, 1);
  EXPECT_EQ(schemesSeen, (std::vector<std::string>{"Gamepad"}));
  EXPECT_EQ(log.Take(), (Log{"started 0,1", "performed 0,1"}));
  EXPECT_NE(dynamic_cast<StickControl*>(move->activeControl()), nullptr);

  Set(pad->leftStick(), Vector2(1.f, 0.f));  // the same scheme: no new notification
  Set(pad->buttonSouth(), 1.f);
  EXPECT_EQ(controlsChanged, 1);

  // The log below reads in order: the stick's move to 1,0 from above, the cancel caused by the
  // switch, then the key starting the action afresh with 0,1. The south button leaves no trace, as
  // it does not drive Move.
  Set(Keyboard::current()->wKey(), 1.f);  // back to the keyboard: the stick's move is canceled first
  EXPECT_EQ(controlsChanged, 2);
  EXPECT_EQ(player->currentControlScheme(), "Keyboard&Mouse");
  EXPECT_EQ(log.Take(), (Log{"performed 1,0", "canceled 0,0", "started 0,1", "performed 0,1"}));
}

// Only real use of a device may switch the scheme. A drifting stick or an event that repeats the
// current value would otherwise take the controls from someone at the keyboard.
TEST_F(PlayerInputTest, NoiseAndReleasesDoNotSwitch) {
  Gamepad* pad = AddGamepad();
  MakePlayer();
  Set(pad->leftStick(), Vector2(0.05f, 0.f));  // inside the deadzone
  Set(pad->buttonSouth(), 0.f);                // no change
  EXPECT_EQ(controlsChanged, 0);
  EXPECT_EQ(player->currentControlScheme(), "Keyboard&Mouse");
}

TEST_F(PlayerInputTest, NeverAutoSwitchKeepsTheScheme) {
  Gamepad* pad = AddGamepad();
  MakePlayer(true);
  Set(pad->buttonSouth(), 1.f);
  EXPECT_EQ(controlsChanged, 0);
  EXPECT_EQ(player->currentControlScheme(), "Keyboard&Mouse");
  // The flag blocks automatic switching only. An explicit request still succeeds, notifies once
  // and hands the pad to the player.
  EXPECT_TRUE(player->SwitchCurrentControlScheme("Gamepad"));
  EXPECT_EQ(controlsChanged, 1);
  EXPECT_EQ(player->devices(), (std::vector<InputDevice*>{pad}));
}

TEST_F(PlayerInputTest, LosingTheGamepadGoesBackToKeyboardAndCancelsItsActions) {
  Gamepad* pad = AddGamepad();
  MakePlayer();
  InputAction* fire = Action("Player/Fire");
  PhaseLog log(fire);
  int lost = 0;
  player->onDeviceLost.Add([&](PlayerInput&) { ++lost; });
  Set(pad->rightTrigger(), 1.f);
  EXPECT_EQ(log.Take(), (Log{"started 1", "performed 1"}));
  // The trigger is still held when its device goes away. No release can arrive from it any more,
  // so the removal itself has to cancel the action.
  InputSystem::RemoveDevice(pad);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(log.Take(), (Log{"canceled 0"}));
  EXPECT_EQ(player->currentControlScheme(), "Keyboard&Mouse");
  // One switch to the gamepad when the trigger was pulled, and one back when the pad was removed.
  EXPECT_EQ(controlsChanged, 2);
  EXPECT_EQ(Gamepad::current(), nullptr);
}

TEST_F(PlayerInputTest, SwitchingTheMapCancelsAHeldActionOfTheOldMap) {
  MakePlayer();
  Mouse* mouse = Mouse::current();
  InputAction* fire = Action("Player/Fire");
  InputAction* cancel = Action("Menu/Cancel");
  PhaseLog fires(fire), cancels(cancel);
  Set(mouse->leftButton(), 1.f);
  // Discards the phases of the press, so the next Take shows only what the map switch causes.
  fires.Take();
  player->SwitchCurrentActionMap("Menu");
  EXPECT_EQ(fires.Take(), (Log{"canceled 0"}));
  EXPECT_FALSE(fire->enabled());
  EXPECT_TRUE(cancel->enabled());
  EXPECT_EQ(player->currentActionMap()->name(), "Menu");
  // The button was pressed under the old map and is released under the new one. Fire was canceled
  // at the switch and is disabled, so the release must not report a second end.
  Set(mouse->leftButton(), 0.f);
  EXPECT_TRUE(fires.Take().empty());
  Set(Keyboard::current()->escapeKey(), 1.f);
  EXPECT_EQ(cancels.Take(), (Log{"started 1", "performed 1"}));

  // An unknown name is an error that leaves the current map in place, not a way to end up without
  // one.
  player->SwitchCurrentActionMap("NoSuchMap");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "cannot find action map 'NoSuchMap'"));
  EXPECT_EQ(player->currentActionMap()->name(), "Menu");
}

TEST_F(PlayerInputTest, DeactivateAndActivateInput) {
  MakePlayer();
  player->DeactivateInput();
  EXPECT_FALSE(player->inputIsActive());
  EXPECT_FALSE(Action("Player/Move")->enabled());
  player->ActivateInput();
  EXPECT_TRUE(player->inputIsActive());
  EXPECT_TRUE(Action("Player/Move")->enabled());
  // Disabling the component goes further than DeactivateInput: it also gives up the scheme and
  // clears the binding mask, so the asset is not left restricted to one scheme's bindings.
  player->set_enabled(false);
  EXPECT_FALSE(Action("Player/Move")->enabled());
  EXPECT_EQ(player->currentControlScheme(), "");
  EXPECT_EQ(asset->bindingMask(), std::nullopt);
}

TEST_F(PlayerInputTest, SchemeIsKnownBeforeOnEnableAndFromSceneFiles) {
  // A sibling that awakes first reads the scheme already (the lazy assignment).
  struct Reader : MonoBehaviour {
    // A start value that is no scheme name and not empty either, so an Awake that never ran can be
    // told from one that read no scheme.
    std::string seen = "unset";
    void Awake() override { seen = GetComponent<PlayerInput>()->currentControlScheme(); }
  };
  // The scene names its components by string, so the type must be registered before the scene is
  // loaded.
  TypeRegistry::Register<Reader>("InputSchemeReader");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Holder", "components": [
      {"type": "InputSchemeReader"},
      {"type": "PlayerInput", "fields": {"actions": {"asset": "input/GameControls.inputactions"},
       "defaultActionMap": "Player", "defaultControlScheme": "Keyboard&Mouse"}}]}]})");
  GameObject* holder = GameObject::Find("Holder");
  ASSERT_NE(holder, nullptr);
  auto* reader = holder->GetComponent<Reader>();
  auto* pi = holder->GetComponent<PlayerInput>();
  ASSERT_NE(pi, nullptr);
  // Compares pointers: the scene's reference resolves to the same asset object that SetUp loaded,
  // not to a copy.
  EXPECT_EQ(pi->actions(), asset);
  EXPECT_EQ(pi->currentControlScheme(), "Keyboard&Mouse");
  EXPECT_EQ(reader->seen, "Keyboard&Mouse");
  EXPECT_EQ(pi->currentActionMap()->name(), "Player");
  EXPECT_EQ(PlayerInput::all(), (std::vector<PlayerInput*>{pi}));
  EXPECT_EQ(PlayerInput::GetPlayerByIndex(0), pi);
}

}  // namespace
}  // namespace engine::test
