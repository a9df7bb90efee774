// Screens: the show and hide routines around the menu input handler, and the modal animation of
// HUD-like panels and widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputActionsHolder.h"
#include "ui/AnimatedUiPanel.h"
#include "ui/AnimatedUiPanelTwin.h"
#include "ui/AnimatedUiWidget.h"
#include "ui/MenuInputBehaviour.h"
#include "ui/TutorialPopupScreen.h"
#include "ui/UiPanelManager.h"
#include "ui/UiScreen.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

// A screen whose navigation root is chosen by the test; null stands for a screen without menu
// navigation.
class MenuScreen : public UiScreen {
 public:
  engine::GameObject* root = nullptr;

 protected:
  engine::GameObject* GetNavigationRoot() override { return root; }
};

// Sets up one player input with its holder and one screen that is not yet shown. The screen's
// callbacks append to events, so tests can check both how often and in which order they came.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    RegisterUiTypes();
    engine::GameObject* input = world.Spawn("Input");
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    EXPECT_NE(asset, nullptr);
    playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_actions(asset);
    // Screens wait for this holder before they announce anything, so without it Show and Hide
    // would stay pending.
    input->AddComponent<InputActionsHolder>();

    engine::GameObject* go = world.Spawn("Screen");
    screen = go->AddComponent<MenuScreen>();
    screen->root = go;
    screen->set_Shown([this](IUiPanel*) { events.push_back("Shown"); });
    screen->set_Hidden([this](IUiPanel*) { events.push_back("Hidden"); });
  }

  engine::test::TestWorld world;
  engine::PlayerInput* playerInput = nullptr;
  MenuScreen* screen = nullptr;
  std::vector<std::string> events;
};

// Show and Hide are called with no frame between them, so the hide comes while the show routine
// may still be under way. Both must be announced, in order, and the menu map must be let go.
TEST_F(ScreenTest, HiddenRightAfterShowingAnnouncesHiddenOnceAfterShown) {
  screen->Show();
  screen->Hide();
  world.Seconds(0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"Shown", "Hidden"}));
  ASSERT_NE(screen->inputHandler(), nullptr);
  EXPECT_FALSE(screen->inputHandler()->holdsMenuMap()) << "the input is released";
  // A second wait catches a routine that finishes late and would announce Hidden again.
  world.Seconds(0.5f);
  EXPECT_EQ(events.size(), 2u);
}

// Hiding releases the menu map but keeps the handler object, and the next show takes the map again
// through the same one.
TEST_F(ScreenTest, ASecondShowReusesTheInputHandler) {
  screen->Show();
  world.Frames(2);
  MenuInputHandler* first = screen->inputHandler();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->holdsMenuMap());
  screen->Hide();
  world.Seconds(0.3f);
  screen->Show();
  world.Frames(2);
  EXPECT_EQ(screen->inputHandler(), first);
  EXPECT_TRUE(first->holdsMenuMap());
  EXPECT_EQ(events, (std::vector<std::string>{"Shown", "Hidden", "Shown"}));
}

// Leaves both routines waiting for an input holder, destroys the screen, and then supplies a
// holder. A routine that outlived its screen would wake up now and add to events.
TEST_F(ScreenTest, AScreenDestroyedWhileItWaitsForInputIsNeverTouched) {
  engine::Object::Destroy(engine::GameObject::Find("Input"));
  // Destruction takes effect with the frame, so the old holder is gone only after this.
  world.Frames(1);
  screen->Show();
  screen->Hide();
  world.Seconds(0.3f);
  EXPECT_TRUE(events.empty()) << "still waiting for the input holder";
  engine::Object::Destroy(screen->gameObject());
  world.Frames(1);
  engine::GameObject* input = world.Spawn("Input");
  input->AddComponent<InputActionsHolder>();
  world.Seconds(0.5f);
  EXPECT_TRUE(events.empty());
}

// A missing root only skips the menu input; the screen must still announce that it is shown.
TEST_F(ScreenTest, AScreenWithoutANavigationRootShowsWithoutMenuInput) {
  screen->root = nullptr;
  screen->Show();
  world.Frames(2);
  EXPECT_EQ(screen->inputHandler(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"Shown"});
}

class MenuView : public MenuInputBehaviour {
 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
};

// Follows the holder count of one player input through enable, disable, enable and destroy: 1, 0,
// 1, 0. Unlike a screen, which keeps its handler when hidden, this view drops it at once on
// disable, before another frame runs.
TEST_F(ScreenTest, AViewHoldsMenuInputWhileEnabled) {
  auto* view = world.Spawn("View")->AddComponent<MenuView>();
  world.Frames(2);
  ASSERT_TRUE(view->started());
  ASSERT_NE(view->inputHandler(), nullptr);
  EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 1);
  view->gameObject()->SetActive(false);
  EXPECT_EQ(view->inputHandler(), nullptr);
  EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 0);
  view->gameObject()->SetActive(true);
  world.Frames(2);
  EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 1);
  // Destroyed while enabled, so the view has to release its hold on the way out or the count would
  // stay at 1.
  engine::Object::Destroy(view->gameObject());
  world.Frames(1);
  EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 0);
}

// A screen opening in the frame another one is hidden: once both are gone the player map is back.
TEST_F(ScreenTest, AScreenOpenedAsAnotherIsHiddenGivesThePlayerMapBackWhenItCloses) {
  // The two flags give four orders of the same calls. Menu input is shared, so a late release by
  // the popup must not take the map from the screen that has just opened, and a late acquire must
  // not leave a holder behind.
  struct Case {
    const char* name;
    bool popupShownFirst;  // the popup is up before the frame (else shown in it)
    bool hideBeforeOpen;
  };
  const Case cases[] = {{"up, hidden then open", true, true},
                        {"up, open then hidden", true, false},
                        {"shown, hidden then open", false, true},
                        {"shown, open then hidden", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* go = world.Spawn("Popup");
    auto* popup = go->AddComponent<MenuScreen>();
    popup->root = go;
    if (c.popupShownFirst) {
      popup->Show();
      world.Frames(2);
    }
    // With no frame run from here to the last Hide, the popup's show and hide and the screen's
    // show all fall into one frame.
    if (!c.popupShownFirst) popup->Show();
    if (c.hideBeforeOpen) popup->Hide();
    screen->Show();
    if (!c.hideBeforeOpen) popup->Hide();
    world.Seconds(0.5f);
    EXPECT_EQ(playerInput->currentActionMap()->name(), "Menu") << "the open screen holds the menu map";
    // Exactly one holder: two would mean that the popup never let go, none that its release also
    // dropped the screen's hold.
    EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 1);
    screen->Hide();
    world.Seconds(0.5f);
    EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 0);
    EXPECT_EQ(playerInput->currentActionMap()->name(), "Player");
    // The screen is used again by the next case but the popup is not, so it is removed here.
    engine::Object::Destroy(go);
    world.Frames(1);
  }
}

// Lets the test close the screen from its own side through RaiseClosed, as a close button would,
// instead of asking the manager to close it.
class ClosingScreen : public UiScreen {
 public:
  void Close() { RaiseClosed(); }

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
};

// Two screens of one priority under the panel manager, as the puzzle screen and the hint popup.
TEST_F(ScreenTest, ManagedScreensOfOnePriorityGiveThePlayerMapBackWhenTheLastCloses) {
  // The type is defined in this test, so it has to be registered here before the manager makes
  // panels from the prefab.
  engine::TypeRegistry::Register<ClosingScreen>("ClosingScreen");
  engine::GameObject* prefab = world.Spawn("Closing");
  // Inactive before the component is added, so the prefab object itself never acts as a screen;
  // the popup prefab is treated the same way.
  prefab->SetActive(false);
  prefab->AddComponent<ClosingScreen>();
  engine::GameObject* popupPrefab = world.Spawn("Popup");
  popupPrefab->SetActive(false);
  popupPrefab->AddComponent<TutorialPopupScreen>();
  PanelOptions options;
  options.priority = 1;
  auto* manager = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
  // All three prefab slots of an entry hold the same object, so the screen is the same whichever
  // slot the manager picks.
  manager->Initialize(ServiceArgs{PanelMap{{14, PanelPrefabEntry({prefab, prefab, prefab}, options)},
                                           {17, PanelPrefabEntry({popupPrefab, popupPrefab, popupPrefab}, options)}}});
  world.Frames(1);
  // Each id has its own panel class, 17 the popup and 14 the screen. The panel is used without a
  // null check, so it must have been opened before.
  auto close = [&](int id) {
    if (id == 17) manager->GetPanel<TutorialPopupScreen>(id)->Close();
    else manager->GetPanel<ClosingScreen>(id)->Close();
  };
  auto map = [&] {
    const engine::InputActionMap* m = playerInput->currentActionMap();
    return m ? std::string(m->name()) : std::string("(none)");
  };
  // Puts the input on the player map first, so finding it there at the end means that it was given
  // back.
  playerInput->ActivateInput();
  playerInput->SwitchCurrentActionMap("Player");
  ASSERT_EQ(map(), "Player");
  struct Case {
    const char* name;
    // True when the popup is already open and settled before the frame under test.
    bool popupUp;
    // The calls inside run back to back with no frame between them, which is the overlap being
    // tested.
    std::function<void()> frame;
  };
  const Case cases[] = {
      {"popup closed, then the screen opens", true, [&] { close(17); manager->Open(14); }},
      {"the screen opens, then the popup closes", true, [&] { manager->Open(14); close(17); }},
      {"the screen opens over the popup", true, [&] { manager->Open(14); }},
      {"the screen opens, the popup over it", false, [&] { manager->Open(14); manager->Open(17, std::any(OneTimeHint{8})); }},
      {"the screen and the popup open, the popup closes", false, [&] { manager->Open(14); manager->Open(17, std::any(OneTimeHint{8})); close(17); }},
      {"the popup opens and closes, the screen opens", false, [&] { manager->Open(17, std::any(OneTimeHint{8})); close(17); manager->Open(14); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.popupUp) {
      manager->Open(17, std::any(OneTimeHint{8}));
      world.Frames(2);
      ASSERT_EQ(map(), "Menu");
    }
    c.frame();
    world.Seconds(0.5f);
    // Each case leaves at least one of the two panels open, so the menu map must still be active
    // whatever the order was.
    EXPECT_EQ(map(), "Menu");
    // Visibility is asked again in each round, so a panel that shows only after the other one
    // closed gets closed too. Both ids can be queried because each case opens both panels.
    for (int round = 0; round < 3; ++round) {
      for (int id : {17, 14})
        if (manager->GetPanel<UiPanel>(id)->IsVisible()) close(id);
      world.Seconds(0.5f);
    }
    EXPECT_EQ(MenuInputHandler::HolderCount(playerInput), 0);
    EXPECT_EQ(map(), "Player");
    EXPECT_TRUE(manager->openIds().empty());
  }
}

// The three owners of a modal animation, each in a scene object of its own.
class ModalAnimationTest : public ::testing::TestWithParam<const char*> {
 protected:
  ModalAnimationTest() { RegisterUiTypes(); }

  // Adds the owner by its registered type name. The panelAnimator accessor is reached through each
  // concrete class in turn, so a new owner needs a cast here; without one this returns null and
  // the tests stop at their first assertion.
  PanelAnimator* Make() {
    engine::GameObject* go = world.Spawn("Hud");
    go->AddComponent<engine::Animator>();
    const std::string type = GetParam();
    engine::Component* c = go->AddComponent(type);
    if (auto* p = dynamic_cast<AnimatedUiPanel*>(c)) return p->panelAnimator();
    if (auto* p = dynamic_cast<AnimatedUiPanelTwin*>(c)) return p->panelAnimator();
    if (auto* p = dynamic_cast<AnimatedUiWidget*>(c)) return p->panelAnimator();
    return nullptr;
  }

  engine::test::TestWorld world;
};

// The animator starts as shown, so raising true does nothing. Two raises of false fire the hide
// trigger once, and two of true fire the show trigger once, which makes 0, then 1, then 2. The
// counts are read without running a frame, so the reaction must be immediate.
TEST_P(ModalAnimationTest, EachTriggerFiresOnlyOnAChange) {
  PanelAnimator* animator = Make();
  ASSERT_NE(animator, nullptr);
  GameEvents::ModalScreenChanged.Raise(true);
  EXPECT_EQ(animator->firedCount(), 0) << "shown already";
  GameEvents::ModalScreenChanged.Raise(false);
  GameEvents::ModalScreenChanged.Raise(false);
  EXPECT_EQ(animator->firedCount(), 1);
  EXPECT_EQ(animator->lastTrigger(), animator->hideTrigger());
  EXPECT_TRUE(animator->hidden());
  GameEvents::ModalScreenChanged.Raise(true);
  GameEvents::ModalScreenChanged.Raise(true);
  EXPECT_EQ(animator->firedCount(), 2);
  EXPECT_EQ(animator->lastTrigger(), animator->showTrigger());
  EXPECT_FALSE(animator->hidden());
}

TEST_P(ModalAnimationTest, ADestroyedOwnerStopsListening) {
  // The event is global and may have other handlers, so the test compares with this count instead
  // of expecting zero.
  const size_t before = GameEvents::ModalScreenChanged.HandlerCount();
  ASSERT_NE(Make(), nullptr);
  // The owner subscribes as soon as it is added, before any frame has run.
  EXPECT_EQ(GameEvents::ModalScreenChanged.HandlerCount(), before + 1);
  engine::Object::Destroy(engine::GameObject::Find("Hud"));
  world.Frames(1);
  EXPECT_EQ(GameEvents::ModalScreenChanged.HandlerCount(), before);
  GameEvents::ModalScreenChanged.Raise(false);  // nothing left to touch
}

// Runs each test above once per owner. The strings must be registered type names that Make also
// knows how to cast.
INSTANTIATE_TEST_SUITE_P(Owners, ModalAnimationTest,
                         ::testing::Values("AnimatedUiPanel", "AnimatedUiWidget", "AnimatedUiPanelTwin"));

}  // namespace
}  // namespace game
