// The UI input module: submit reaches the selected control, moves follow the navigation.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModule.h"

using namespace engine;

namespace {

// Builds an event system with an input module and two buttons that count their clicks. Tests feed
// key events into the input system and look at the counts or the selection, so the whole route
// from key to control is covered.
class InputModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* go = world.Spawn("EventSystem");
    events = go->AddComponent<EventSystem>();
    go->AddComponent<InputModule>();
    first = world.Add<Button>("First");
    second = world.Add<Button>("Second");
    first->onClick().AddListener([this] { ++firstClicks; });
    second->onClick().AddListener([this] { ++secondClicks; });
    Navigation explicitNav;
    explicitNav.mode = Navigation::Mode::Explicit;
    // The link needs second to exist already, and it is set on first alone.
    explicitNav.selectOnDown = second;
    first->set_navigation(explicitNav);
    // Runs one frame so the components are started before a key arrives.
    world.Frames(1);
  }
  // Press and release are queued in separate frames, so the module sees the key down for a frame
  // before it goes up.
  void Tap(InputControl* key) {
    InputSystem::QueueDeltaStateEvent(key, 1.f);
    world.Frames(1);
    InputSystem::QueueDeltaStateEvent(key, 0.f);
    world.Frames(1);
  }

  test::TestWorld world;
  EventSystem* events = nullptr;
  Button* first = nullptr;
  Button* second = nullptr;
  int firstClicks = 0;
  int secondClicks = 0;
};

TEST_F(InputModuleTest, EnterPressesTheSelectedButtonOnce) {
  Tap(Keyboard::current()->enterKey());
  EXPECT_EQ(firstClicks, 0) << "nothing is selected";
  events->SetSelectedGameObject(first->gameObject());
  Tap(Keyboard::current()->enterKey());
  // One tap spans two frames, yet must give one click: neither the held key nor its release may
  // submit again.
  EXPECT_EQ(firstClicks, 1);
  EXPECT_EQ(secondClicks, 0);
}

TEST_F(InputModuleTest, ADownMoveFollowsTheNavigationAndAnInactiveSelectionTakesNoSubmit) {
  events->SetSelectedGameObject(first->gameObject());
  Tap(Keyboard::current()->downArrowKey());
  EXPECT_EQ(events->currentSelectedGameObject(), second->gameObject());
  // Second was selected by the move; deactivating its object must keep Enter from clicking it.
  second->gameObject()->SetActive(false);
  Tap(Keyboard::current()->enterKey());
  EXPECT_EQ(secondClicks, 0);
}

}  // namespace
