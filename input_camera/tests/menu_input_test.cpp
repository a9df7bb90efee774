// Menu input: the menu maps switched in and out, cancel and the command or panel actions reaching
// the screen, stacked screens and repeated enabling.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/IMenuHandlers.h"
#include "input_camera/MenuInputHandler.h"
#include "input_camera/MenuPanelActions.h"
#include "input_camera/UiInputActions.h"

namespace game {
namespace {

using Log = std::vector<std::string>;

// Base of the test screens. The log pointer has to be set before any callback arrives, because
// Note uses it unchecked; the fixture's Screen helper does that. All screens of a test share one
// log, so a callback that reaches two screens shows up as two entries.
class LoggingScreen : public engine::MonoBehaviour {
 public:
  Log* log = nullptr;

 protected:
  void Note(std::string s) { log->push_back(std::move(s)); }
};

// The interfaces a screen implements decide which action set the handler builds for it.
// IMenuCommandHandler leads to UiInputActions, as the command test checks through a dynamic_cast.
class CommandScreen : public LoggingScreen, public IMenuCancelHandler, public IMenuCommandHandler {
 public:
  void OnMenuCancel() override { Note("cancel"); }
  void OnMenuSubmit() override { Note("submit"); }
  void OnMenuSecondary() override { Note("secondary"); }
  void OnMenuTertiary() override { Note("tertiary"); }
};

// Has no IMenuCommandHandler, so it gets MenuPanelActions. Each callback writes a different word,
// which lets a test see that an input reached the right method.
class PanelScreen : public LoggingScreen,
                    public IMenuCancelHandler,
                    public IMenuHoldHandler,
                    public IMenuReleaseHandler,
                    public IMenuScrollHandler,
                    public IMenuButtonHandler {
 public:
  void OnMenuCancel() override { Note("cancel"); }
  void OnHoldPressed() override { Note("hold"); }
  void OnHoldReleased() override { Note("unhold"); }
  void OnMenuRelease() override { Note("release"); }
  void OnMenuScroll(float y) override { Note("scroll " + std::to_string(y)); }
  void OnMenuButton() override { Note("button"); }
};

// Implements no handler interface at all, to show that the panel set is also the fallback and that
// it copes with having nobody to call.
class BareScreen : public LoggingScreen {};

// Starts each test with live player input on the "Player" map, which is the state the handler has
// to leave and later restore. Tests bind a handler to a screen, move keyboard or mouse controls
// one frame at a time, and read the callbacks from the shared log.
class MenuInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    // A failed ASSERT in SetUp makes gtest skip the test body, so tests can use player and its
    // asset without checking them again.
    ASSERT_NE(asset, nullptr);
    engine::GameObject* go = world.Spawn("Input");
    player = go->AddComponent<engine::PlayerInput>();
    player->set_defaultActionMap("Player");
    player->set_defaultControlScheme("Keyboard&Mouse");
    player->set_actions(asset);
    keyboard = engine::Keyboard::current();
    mouse = engine::Mouse::current();
    ASSERT_TRUE(player->inputIsActive());
    ASSERT_EQ(CurrentMap(), "Player");
  }

  template <class T>
  T* Screen(const char* name) {
    T* s = world.Add<T>(name);
    s->log = &log;
    return s;
  }
  std::string CurrentMap() const {
    engine::InputActionMap* m = player->currentActionMap();
    // Gives an empty name when no map is current, so a comparison fails with readable text instead
    // of dereferencing null.
    return m ? m->name() : std::string();
  }
  // The current map is a single one, "Menu" while a menu is open. "MenuPanel" is switched on
  // beside it and never shows up in CurrentMap, so its enabled flag is checked separately.
  bool SecondMapEnabled() const { return player->actions()->FindActionMap("MenuPanel")->enabled(); }
  void Set(engine::InputControl* c, float v) {
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  void Set(engine::InputControl* c, engine::Vector2 v) {
    engine::InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  // Press and release get a frame each. The control ends at rest, so the next tap of the same key
  // is a new press, and an action that fires on release has had its chance too.
  void Tap(engine::InputControl* c) {
    Set(c, 1.f);
    Set(c, 0.f);
  }
  Log Take() {
    Log out;
    // The swap also empties the shared log, so each check sees just what happened since the
    // previous Take.
    out.swap(log);
    return out;
  }

  engine::test::TestWorld world;
  engine::PlayerInput* player = nullptr;
  engine::Keyboard* keyboard = nullptr;
  engine::Mouse* mouse = nullptr;
  Log log;
};

TEST_F(MenuInputTest, BindSwitchesToTheMenuMapsAndDeactivateHandsThePlayerMapBack) {
  MenuInputHandler handler;
  handler.Bind(player, Screen<CommandScreen>("Pause"));
  EXPECT_EQ(CurrentMap(), "Menu");
  EXPECT_TRUE(SecondMapEnabled());
  // The gameplay map must be off while the menu is open, or one key press could act in both.
  EXPECT_FALSE(player->actions()->FindActionMap("Player")->enabled());

  handler.Deactivate();
  EXPECT_EQ(CurrentMap(), "Player");
  EXPECT_FALSE(SecondMapEnabled());
  // Deactivate drops the set as well as the maps, so a handler needs a new Bind or CreateSet
  // before its screen hears anything again.
  EXPECT_EQ(handler.currentSet(), nullptr);
}

TEST_F(MenuInputTest, CommandScreenReceivesCancelAndTheThreeCommands) {
  MenuInputHandler handler;
  handler.Bind(player, Screen<CommandScreen>("Pause"));
  EXPECT_NE(dynamic_cast<UiInputActions*>(handler.currentSet()), nullptr);
  struct Case {
    engine::InputControl* key;
    const char* expected;
  };
  const Case cases[] = {{keyboard->escapeKey(), "cancel"},
                        {keyboard->enterKey(), "submit"},
                        {keyboard->qKey(), "secondary"},
                        {keyboard->eKey(), "tertiary"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Tap(c.key);
    // Comparing the whole log with one entry proves two things: the key reached the right method,
    // and the press and release together called it once.
    EXPECT_EQ(Take(), Log{c.expected});
  }
  // Panel actions are on too, but a command screen does not listen to them.
  Tap(keyboard->spaceKey());
  EXPECT_TRUE(Take().empty());
}

TEST_F(MenuInputTest, PanelScreenReceivesHoldReleaseScrollAndButton) {
  MenuInputHandler handler;
  handler.Bind(player, Screen<PanelScreen>("Inventory"));
  EXPECT_NE(dynamic_cast<MenuPanelActions*>(handler.currentSet()), nullptr);

  Set(mouse->leftButton(), 1.f);
  EXPECT_EQ(Take(), Log{"hold"});
  Set(mouse->leftButton(), 0.f);
  EXPECT_EQ(Take(), Log{"unhold"});
  Set(mouse->rightButton(), 1.f);
  EXPECT_TRUE(Take().empty());  // release fires when the button comes up
  Set(mouse->rightButton(), 0.f);
  EXPECT_EQ(Take(), Log{"release"});
  Set(mouse->scroll(), engine::Vector2(0.3f, -0.7f));
  // Only the y part is passed on; the 0.3 on x is dropped. Both sides go through std::to_string,
  // so the expected text is "scroll -0.700000" with the same rounding.
  EXPECT_EQ(Take(), Log{"scroll " + std::to_string(-0.7f)});
  Set(mouse->scroll(), engine::Vector2(0.f, 0.f));
  // Returning the wheel to zero may produce a scroll entry of its own. It is discarded so that it
  // cannot mix with the button check.
  Take();
  Tap(keyboard->spaceKey());
  EXPECT_EQ(Take(), Log{"button"});
  Tap(keyboard->escapeKey());
  EXPECT_EQ(Take(), Log{"cancel"});
}

TEST_F(MenuInputTest, ScreenWithoutHandlersGetsAQuietPanelSet) {
  MenuInputHandler handler;
  handler.Bind(player, Screen<BareScreen>("Splash"));
  ASSERT_NE(dynamic_cast<MenuPanelActions*>(handler.currentSet()), nullptr);
  Tap(keyboard->escapeKey());
  Tap(keyboard->spaceKey());
  Set(mouse->scroll(), engine::Vector2(0.f, 1.f));
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(world.log().Contains(engine::LogType::Error, ""));
}

// The handlers of one player input are counted. The count goes 1, 2, 1, 0 through this test, and
// the player map comes back at 0, whichever screen was opened first.
TEST_F(MenuInputTest, AStackedScreenDoesNotHandThePlayerMapBackWhileTheFirstIsOpen) {
  MenuInputHandler first, second;
  first.Bind(player, Screen<CommandScreen>("Pause"));
  // Turned off by hand: a second bind while the menu map is current must not enable it again.
  player->actions()->FindActionMap("MenuPanel")->Disable();
  second.Bind(player, Screen<CommandScreen>("Confirm"));
  EXPECT_EQ(CurrentMap(), "Menu");
  EXPECT_FALSE(SecondMapEnabled());
  // Switched on by hand again, so that the check after second.Deactivate can tell "left on" from
  // "was off anyway".
  player->actions()->FindActionMap("MenuPanel")->Enable();
  EXPECT_EQ(MenuInputHandler::HolderCount(player), 2);

  second.Deactivate();
  EXPECT_EQ(CurrentMap(), "Menu");
  EXPECT_TRUE(SecondMapEnabled());
  Tap(keyboard->escapeKey());
  // One entry although both screens are alive and write to the same log: the second set must have
  // unsubscribed when its handler was deactivated.
  EXPECT_EQ(Take(), Log{"cancel"});  // only the first screen still listens

  first.Deactivate();
  EXPECT_EQ(CurrentMap(), "Player");
  EXPECT_FALSE(SecondMapEnabled());
  EXPECT_EQ(MenuInputHandler::HolderCount(player), 0);
}

// Leaving the inner scope destroys a handler that was never deactivated. Its destructor has to
// give up its hold, taking the count from 2 to 1; otherwise last.Deactivate would leave the count
// at 1 and the player stuck in the menu map.
TEST_F(MenuInputTest, AHandlerThatGoesLetsGoOfTheMenuMap) {
  MenuInputHandler last;
  {
    MenuInputHandler gone;
    gone.Bind(player, Screen<CommandScreen>("Popup"));
    last.Bind(player, Screen<CommandScreen>("Pause"));
  }
  EXPECT_EQ(MenuInputHandler::HolderCount(player), 1);
  last.Deactivate();
  EXPECT_EQ(CurrentMap(), "Player");
}

TEST_F(MenuInputTest, DeactivateWhileThePlayerMapIsCurrentSwitchesNothing) {
  // Enabled by hand as a marker. Deactivate may turn this map off only as part of handing the
  // player map back, and here there is nothing to hand back.
  player->actions()->FindActionMap("MenuPanel")->Enable();
  MenuInputHandler handler;
  // Activate without Bind or CreateSet: there is no set, so the handler takes no hold on the menu
  // map.
  handler.Activate(player);
  handler.Deactivate();
  EXPECT_EQ(CurrentMap(), "Player");
  EXPECT_TRUE(SecondMapEnabled());
}

// Map switching depends on active input, building the set does not. A screen opened while input is
// off still has its subscriptions, and Deactivate copes with maps that were never switched.
TEST_F(MenuInputTest, InactiveInputSwitchesNoMapButTheSetIsBuilt) {
  player->DeactivateInput();
  MenuInputHandler handler;
  handler.Bind(player, Screen<CommandScreen>("Pause"));
  EXPECT_NE(handler.currentSet(), nullptr);
  EXPECT_FALSE(SecondMapEnabled());
  handler.Deactivate();
  EXPECT_FALSE(SecondMapEnabled());
}

TEST_F(MenuInputTest, EnablingAgainNeverDoublesACallback) {
  MenuInputHandler handler;
  handler.Bind(player, Screen<CommandScreen>("Pause"));
  const size_t subscriptions = handler.currentSet()->subscriptionCount();
  // One subscription for cancel and one for each of the three commands. A second round of
  // subscribing would make it 8 and every key would call the screen twice.
  EXPECT_EQ(subscriptions, 4u);
  handler.Activate(player);
  handler.Activate(player);
  // Enables the set directly as well, so the guard against double subscribing has to sit in the
  // set and not just in the handler.
  handler.currentSet()->Enable();
  EXPECT_EQ(handler.currentSet()->subscriptionCount(), subscriptions);
  Tap(keyboard->enterKey());
  EXPECT_EQ(Take(), Log{"submit"});
}

TEST_F(MenuInputTest, AfterDeactivateActivateOnlyRemembersTheComponent) {
  MenuInputHandler handler;
  handler.Bind(player, Screen<CommandScreen>("Pause"));
  handler.Deactivate();
  handler.Activate(player);
  // The set went with Deactivate, and without one Activate neither switches maps nor subscribes.
  // It stores the component, which the next check reads back.
  EXPECT_EQ(handler.currentSet(), nullptr);
  EXPECT_EQ(handler.playerInput(), player);
  EXPECT_EQ(CurrentMap(), "Player");
  Tap(keyboard->escapeKey());
  EXPECT_TRUE(Take().empty());
}

TEST_F(MenuInputTest, ADestroyedScreenReceivesNothing) {
  MenuInputHandler handler;
  CommandScreen* screen = Screen<CommandScreen>("Pause");
  handler.Bind(player, screen);
  // The handler stays bound and the menu map stays current, so the taps below do fire the actions.
  // The set has to notice that its screen is gone before calling it.
  engine::Object::DestroyImmediate(screen->gameObject());
  Tap(keyboard->escapeKey());
  Tap(keyboard->enterKey());
  EXPECT_TRUE(Take().empty());
}

TEST_F(MenuInputTest, MissingPlayerInputOrActionsAreLogged) {
  MenuInputHandler handler;
  handler.Bind(nullptr, Screen<CommandScreen>("Pause"));
  // With no component there are no actions to look up, so Bind stops before building a set.
  EXPECT_EQ(handler.currentSet(), nullptr);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no player-input component"));

  // An asset without the menu maps: every action is reported missing, nothing is subscribed.
  engine::InputActionAsset* bare = engine::InputActionAsset::FromJson(R"({"name": "Bare", "maps": []})");
  ASSERT_NE(bare, nullptr);
  // Calls CreateSet directly, so no player input and no map switch are involved. The set exists
  // even when each lookup fails, and both "Menu/Cancel" and "MenuPanel/Scroll" are reported, so
  // the first missing action does not end the search.
  handler.CreateSet(bare, Screen<PanelScreen>("Inventory"));
  ASSERT_NE(handler.currentSet(), nullptr);
  EXPECT_EQ(handler.currentSet()->subscriptionCount(), 0u);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "'Menu/Cancel' is missing"));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "'MenuPanel/Scroll' is missing"));
}

}  // namespace
}  // namespace game
