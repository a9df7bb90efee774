// The main menu's sub-menu closes itself when armed: the close cue, closed, panel 9 opens, confirmed.
#include <gtest/gtest.h>

#include "core/GameEvents.h"
#include "ui/SubMenuScreen.h"
#include "ui/UiPanelIds.h"
#include "ui/tests/ui_screen_fixture.h"

namespace game {
namespace {

// Arms the sub-menu screen through a game event and follows it as it closes itself. Within two
// frames of SubMenuArmed, the Closed callback runs once, a panel request is recorded by the
// fixture and one confirmation is raised.
class SubMenuTest : public ui_test::ScreenFixture {
 protected:
  SubMenuTest() { RecordPanels(); }
};

TEST_F(SubMenuTest, ArmingClosesOpensPanelNineAndConfirmsOncePerShow) {
  Scene("MainMenu", 1);
  auto* screen = world_.Add<SubMenuScreen>("SubMenu");
  int closed = 0;
  screen->set_Closed([&](IUiPanel* p) {
    ++closed;
    // The screen does not hide itself here; the callback does it, and being hidden keeps it from
    // closing again in the later frames.
    p->Hide();
  });
  int confirmed = 0;
  HubToken token = GameEvents::SubMenuConfirmed.Add([&] { ++confirmed; });
  screen->Show();
  world_.Frames(2);
  EXPECT_FALSE(screen->closeRequested());
  GameEvents::SubMenuArmed.Raise();
  world_.Frames(2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(confirmed, 1);
  ASSERT_FALSE(panels_.opened.empty());
  EXPECT_EQ(panels_.opened.back().id, UiPanelIds::AfterSubMenu);
  world_.Frames(3);
  EXPECT_EQ(confirmed, 1) << "hidden, the screen does not close again";
  screen->Show();
  EXPECT_FALSE(screen->closeRequested()) << "the next show clears the request";
  // The listener captures a local counter by reference, so it must be removed before the test
  // returns.
  GameEvents::SubMenuConfirmed.Remove(token);
  world_.log().Clear();
}

}  // namespace
}  // namespace game
