// Panel widgets: the three-state button's cycle, the safe-area scale, the collapsible panel and the
// two-object toggle button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/PanelWidgets.h"
#include "ui/UiToggleButton.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

// Tests panel widgets one at a time on objects spawned in a bare world, with no scene and no panel
// manager. Widgets that read their settings on waking are built on an inactive object, which is
// activated once the parts are set. The tests then press buttons or call the widget and check
// active objects, sizes, colours and notifications. The derived fixtures add parameters for the
// safe area and a ready-made toggle.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() { RegisterUiTypes(); }
  engine::test::TestWorld world;
};

TEST_F(WidgetTest, ThePanelActivatorWrapsOncePerFullCycleAndShowsOneObjectPerState) {
  engine::GameObject* go = world.Spawn("Activator");
  engine::Button* button = go->AddComponent<engine::Button>();
  engine::GameObject* objects[3] = {world.Spawn("A"), world.Spawn("B"), world.Spawn("C")};
  auto* activator = go->AddComponent<PanelActivator>();
  activator->set_parts(button, objects[0], objects[1], objects[2]);
  int wraps = 0;
  activator->Wrapped().AddListener([&] { ++wraps; });
  struct Step {
    int state;
    int wraps;
  };
  // Starting from state 0, the presses give 1, 2 and then 0 again, and that return to 0 counts as
  // a wrap. The second round shows that the count grows by one per cycle.
  const Step steps[] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}};
  for (const Step& s : steps) {
    button->Press();
    EXPECT_EQ(activator->state(), s.state);
    EXPECT_EQ(wraps, s.wraps) << "at state " << s.state;
    // Exactly one object is active at a time, the one whose index equals the state.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i]->activeSelf(), i == s.state);
  }
  // The state is 0 here. One press after enabling must give 1; it would be 2 if the disabled press
  // had counted or if enabling had left two listeners.
  go->SetActive(false);
  button->Press();  // no listener while disabled
  go->SetActive(true);
  button->Press();
  EXPECT_EQ(activator->state(), 1) << "one listener after enabling again";
}

// One screen shape with the scale expected for it; the name becomes the suffix of the test's name.
struct SafeAreaCase {
  const char* name;
  float width, height, scale;
};

// WidgetTest is a plain fixture, so the parameter support is mixed in through WithParamInterface.
class SafeAreaFitterTest : public WidgetTest, public ::testing::WithParamInterface<SafeAreaCase> {};

TEST_P(SafeAreaFitterTest, ScalesWiderSafeAreasDownAndKeepsOthersAtOne) {
  const SafeAreaCase& c = GetParam();
  // The safe area is set before the fitter is added, so the very first frame already works with
  // it.
  engine::Screen::set_safeArea({0, 0, c.width, c.height});
  engine::GameObject* go = world.Spawn("Content");
  go->AddComponent<SafeAreaFitter>();
  world.Frames(1);
  const engine::Vector3 scale = go->transform()->localScale();
  EXPECT_NEAR(scale.x, c.scale, 1e-3f);
  EXPECT_NEAR(scale.y, c.scale, 1e-3f);
  EXPECT_EQ(scale.z, 1.f);
}

// Areas wider than 16:9 are scaled by (height / width) / 0.5625. 2000 by 1000 gives 0.5 / 0.5625,
// about 0.889, and 2520 by 1080 gives about 0.762. 1024 by 768 has a ratio of 0.75, above 0.5625,
// so it stays at 1, as does portrait.
INSTANTIATE_TEST_SUITE_P(Ratios, SafeAreaFitterTest,
                         ::testing::Values(SafeAreaCase{"SixteenByNine", 1920, 1080, 1.f},
                                           SafeAreaCase{"FourByThree", 1024, 768, 1.f},
                                           SafeAreaCase{"TwoByOne", 2000, 1000, 0.5f / 0.5625f},
                                           SafeAreaCase{"TwentyOneByNine", 2520, 1080, (9.f / 21.f) / 0.5625f},
                                           SafeAreaCase{"Portrait", 1080, 1920, 1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, TheCollapsiblePanelCollapsesToNothingAndExpandsToItsFirstWidth) {
  engine::GameObject* go = world.Spawn("Side");
  // The object stays inactive until its size and parts are set, so the panel finds the width of
  // 300 when it wakes.
  go->SetActive(false);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->set_sizeDelta({300, 500});
  auto* panel = go->AddComponent<CollapsiblePanel>();
  engine::Button* first = world.Spawn("First")->AddComponent<engine::Button>();
  engine::Button* second = world.Spawn("Second")->AddComponent<engine::Button>();
  panel->set_parts(first, second, nullptr);
  go->SetActive(true);
  EXPECT_EQ(panel->expandedWidth(), 300.f);
  panel->Collapse();
  EXPECT_EQ(rect->rect().width, 0.f);
  EXPECT_FALSE(first->enabled());
  EXPECT_FALSE(second->enabled());
  // Collapsing again at width 0 must not overwrite the remembered width, or Expand would bring
  // back 0 in place of 300.
  panel->Collapse();
  panel->Expand("Key");
  EXPECT_EQ(rect->rect().width, 300.f) << "not the collapsed width";
  EXPECT_EQ(rect->rect().height, 500.f);
  EXPECT_TRUE(first->enabled());
  EXPECT_TRUE(second->enabled());
}

// Keeps each notification in order. It sits on the same object as the toggle and is never passed
// to it, so the toggle has to find it through IToggleTarget.
class RecordingTarget : public engine::MonoBehaviour, public IToggleTarget {
 public:
  std::vector<bool> told;
  void OnToggled(bool on) override { told.push_back(on); }
};

class ToggleTest : public WidgetTest {
 protected:
  // Built inactive so the settings are in place when it wakes.
  UiToggleButton* Make(bool startDisabled) {
    engine::GameObject* go = world.Spawn("Toggle");
    go->SetActive(false);
    target = go->AddComponent<RecordingTarget>();
    selectable = go->AddComponent<engine::Button>();
    on = world.Spawn("On");
    off = world.Spawn("Off");
    onGraphic = on->AddComponent<engine::Graphic>();
    offGraphic = off->AddComponent<engine::Graphic>();
    frame = world.Spawn("Frame")->AddComponent<engine::Graphic>();
    // An uneven colour lets the fade test tell a change of alpha from a replaced colour.
    frame->set_color(engine::Color(0.3f, 0.6f, 0.9f, 1.f));
    auto* toggle = go->AddComponent<UiToggleButton>();
    toggle->set_objects(on, off);
    toggle->set_selectable(selectable);
    toggle->set_startDisabled(startDisabled);
    // The second graphic is left null, which the toggle has to accept. White is the normal colour
    // and yellow the highlighted one.
    toggle->set_graphics(frame, nullptr, engine::Color(1, 1, 1, 1), engine::Color(1, 1, 0, 1));
    go->SetActive(true);
    return toggle;
  }

  RecordingTarget* target = nullptr;
  engine::Button* selectable = nullptr;
  engine::GameObject* on = nullptr;
  engine::GameObject* off = nullptr;
  engine::Graphic* onGraphic = nullptr;
  engine::Graphic* offGraphic = nullptr;
  engine::Graphic* frame = nullptr;
};

TEST_F(ToggleTest, ToggleFlipsTheObjectsAndTellsTheTarget) {
  UiToggleButton* toggle = Make(false);
  // Puts the toggle into a known state. The list checked below holds just the two Toggle calls, so
  // this call must not notify the target.
  toggle->SetState(false);
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_TRUE(off->activeSelf());
  toggle->Toggle();
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_FALSE(off->activeSelf());
  toggle->Toggle();
  EXPECT_EQ(target->told, (std::vector<bool>{true, false}));
  toggle->SetHighlightedColor();
  EXPECT_EQ(frame->color(), engine::Color(1, 1, 0, 1));
  toggle->SetNormalColor();
  EXPECT_EQ(frame->color(), engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(selectable->interactable());
}

TEST_F(ToggleTest, ADisabledStartFadesTheGraphicsAndLeavesNavigation) {
  Make(true);
  // The two state graphics and the frame all fade to an alpha of 0.2, while the frame's blue of
  // 0.9 stays as it was.
  for (engine::Graphic* g : {onGraphic, offGraphic, frame}) EXPECT_FLOAT_EQ(g->color().a, 0.2f);
  EXPECT_FLOAT_EQ(frame->color().b, 0.9f) << "the colour is kept";
  EXPECT_FALSE(selectable->interactable());
  // With navigation off, moving the selection by keyboard or gamepad cannot land on the disabled
  // toggle.
  EXPECT_EQ(selectable->navigation().mode, engine::Navigation::Mode::None);
}

}  // namespace
}  // namespace game
