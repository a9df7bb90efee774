// The screen's safe area and the selectables' colour block.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonUtility.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// Both subjects are driven through public setters and read back through getters, with a fresh
// TestWorld for each test. Screen's calls are static and belong to no object, and the first test
// ends by resetting the area. The colour tests go through a Button, whose tint is worked out from
// its ColorBlock and its interactable state.
TEST(SafeArea, FollowsTheScreenUntilSetRefusesEmptyAreasAndResets) {
  test::TestWorld world;
  Rect area = Screen::safeArea();
  EXPECT_EQ(area.width, static_cast<float>(Screen::width()));
  EXPECT_EQ(area.height, static_cast<float>(Screen::height()));

  Screen::set_safeArea({10, 20, 800, 400});
  Screen::set_safeArea({0, 0, 0, 400});  // refused
  Screen::set_safeArea({0, 0, 800, -1});  // refused
  // A refused call changes nothing: the area is still the one from the first call, not the full
  // screen.
  area = Screen::safeArea();
  EXPECT_EQ(area.x, 10.f);
  EXPECT_EQ(area.width, 800.f);
  EXPECT_EQ(area.height, 400.f);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "Screen::set_safeArea"));

  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::safeArea().height, static_cast<float>(Screen::height()));
}

TEST(ColorBlockTest, TheStateChoosesTheTintAndTheMultiplierIsCappedAtOne) {
  test::TestWorld world;
  Button* button = world.Spawn("Button")->AddComponent<Button>();
  ColorBlock colors;
  colors.normalColor = Color(0.5f, 0.25f, 1.f, 1.f);
  colors.disabledColor = Color(0.2f, 0.2f, 0.2f, 0.5f);
  colors.colorMultiplier = 2.f;
  button->set_colors(colors);
  // Each channel is multiplied, then capped: 0.5 * 2 = 1, 0.25 * 2 = 0.5, and 1 * 2 stays at 1.
  EXPECT_EQ(button->currentTint(), Color(1.f, 0.5f, 1.f, 1.f));
  button->set_interactable(false);
  // Alpha is multiplied too: 0.5 * 2 = 1.
  EXPECT_EQ(button->currentTint(), Color(0.4f, 0.4f, 0.4f, 1.f));
}

TEST(ColorBlockTest, TheBlockIsSavedAndLoadedWithTheSelectable) {
  test::TestWorld world;
  Button* from = world.Spawn("From")->AddComponent<Button>();
  ColorBlock colors;
  colors.highlightedColor = Color(0.1f, 0.2f, 0.3f, 1.f);
  colors.fadeDuration = 0.25f;
  colors.colorMultiplier = 1.5f;
  from->set_colors(colors);
  const std::string text = JsonUtility::ToJson(*from);
  Button* to = world.Spawn("To")->AddComponent<Button>();
  JsonUtility::FromJsonOverwrite(text, *to);
  EXPECT_EQ(to->colors(), colors);
}

}  // namespace
}  // namespace engine
