// Layout rectangles, selectable navigation, pointer enter and exit, the legacy text and the
// image's override sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// These tests build small object trees in a TestWorld and compare the positions, neighbours and
// pointer events that come out with values worked out by hand. LayoutTest supplies the world and a
// maker of rectangles, and NavigationTest adds selectables placed by world position. Hover
// components write to one log shared by several objects, which makes the order of events across
// them checkable. Positions are compared in x and y within a small tolerance; z is left out.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

class LayoutTest : public ::testing::Test {
 protected:
  RectTransform* Make(const std::string& name, RectTransform* parent = nullptr) {
    GameObject* go = world.Spawn(name);
    // The false argument keeps the local placement rather than the world one. Without a parent the
    // object stays a root.
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<RectTransform>();
  }
  test::TestWorld world;
};

TEST_F(LayoutTest, SizeAndPositionFollowTheAnchorsInTheParentsRectangle) {
  RectTransform* canvas = Make("Canvas");
  canvas->set_sizeDelta({800, 600});
  RectTransform* bar = Make("Bar", canvas);
  // The anchors span the parent's full width, so the width is 800 - 20 = 780. Both y anchors are
  // 1, so the height is the size delta alone, 50.
  bar->set_anchorMin({0, 1});  // stretched along the top edge
  bar->set_anchorMax({1, 1});
  bar->set_pivot({0.5f, 1});
  bar->set_sizeDelta({-20, 50});
  bar->set_anchoredPosition({0, -10});
  const Rect r = bar->rect();
  EXPECT_FLOAT_EQ(r.width, 780);
  EXPECT_FLOAT_EQ(r.height, 50);
  // The rectangle is measured from the pivot. With the pivot at the top, y runs from -50 to 0.
  EXPECT_FLOAT_EQ(r.y, -50) << "the pivot sits on the top edge";
  // The canvas is centred on its origin, so its top edge is at 300, and the offset of -10 gives
  // 290.
  ExpectNear(bar->transform()->localPosition(), Vector3(0, 290, 0));
  const auto corners = bar->GetWorldCorners();
  // Corners run bottom left, top left, top right, bottom right. Half of 780 is 390, and the bottom
  // is 290 - 50 = 240.
  ExpectNear(corners[0], Vector3(-390, 240, 0));
  ExpectNear(corners[1], Vector3(-390, 290, 0));
  ExpectNear(corners[2], Vector3(390, 290, 0));
  ExpectNear(corners[3], Vector3(390, 240, 0));

  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 400);
  EXPECT_FLOAT_EQ(bar->rect().width, 400);
  // The anchors stay stretched, so a width of 400 in a parent of 800 is stored as 400 - 800 =
  // -400.
  EXPECT_FLOAT_EQ(bar->sizeDelta().x, -400);
}

TEST_F(LayoutTest, ReparentingKeepsTheWorldPositionOrTheAnchoredPosition) {
  RectTransform* left = Make("Left");
  left->set_sizeDelta({200, 200});
  left->set_anchoredPosition({-300, 0});
  RectTransform* right = Make("Right");
  right->set_sizeDelta({200, 200});
  right->set_anchoredPosition({300, 0});
  RectTransform* item = Make("Item", left);
  item->set_anchoredPosition({10, 20});
  ExpectNear(item->transform()->position(), Vector3(-290, 20, 0));

  item->SetParent(right->transform(), true);
  ExpectNear(item->transform()->position(), Vector3(-290, 20, 0));
  // The world x of -290 is kept, so the offset from the new parent at 300 becomes -290 - 300 =
  // -590.
  EXPECT_FLOAT_EQ(item->anchoredPosition().x, -590);
  EXPECT_FLOAT_EQ(item->anchoredPosition().y, 20);

  item->SetParent(left->transform(), false);
  EXPECT_FLOAT_EQ(item->anchoredPosition().x, -590);
  // Now the offset is kept and the world position moves: -300 - 590 = -890.
  ExpectNear(item->transform()->position(), Vector3(-890, 20, 0));
}

class NavigationTest : public LayoutTest {
 protected:
  Selectable* At(const std::string& name, float x, float y) {
    GameObject* go = world.Spawn(name);
    go->transform()->set_position(Vector3(x, y, 0));
    return go->AddComponent<Selectable>();
  }
};

TEST_F(NavigationTest, EachModeHandsTheSelectionOnItsOwnWay) {
  Selectable* centre = At("Centre", 0, 0);
  Selectable* up = At("Up", 0, 100);
  Selectable* farUp = At("FarUp", 0, 300);
  Selectable* right = At("Right", 100, 10);
  Selectable* left = At("Left", -100, 0);
  EXPECT_EQ(centre->FindSelectableOnUp(), up) << "automatic: the nearest straight ahead";
  EXPECT_EQ(centre->FindSelectableOnRight(), right);
  EXPECT_EQ(centre->FindSelectableOnLeft(), left);
  EXPECT_EQ(centre->FindSelectableOnDown(), nullptr);
  // This one stays non-interactable for the rest of the test, and the later checks on up rely on
  // it.
  up->set_interactable(false);
  EXPECT_EQ(centre->FindSelectableOnUp(), farUp) << "a non-interactable one is passed over";

  Navigation vertical;
  vertical.mode = Navigation::Mode::Vertical;
  centre->set_navigation(vertical);
  // Vertical mode closes the sideways directions but still searches by position up and down.
  EXPECT_EQ(centre->FindSelectableOnRight(), nullptr);
  EXPECT_EQ(centre->FindSelectableOnUp(), farUp);

  Navigation explicitNav;
  explicitNav.mode = Navigation::Mode::Explicit;
  // FarUp lies above the centre but is named as the way down, which shows that position plays no
  // part in explicit mode.
  explicitNav.selectOnDown = farUp;
  explicitNav.selectOnUp = up;
  centre->set_navigation(explicitNav);
  EXPECT_EQ(centre->FindSelectableOnDown(), farUp) << "explicit: the named neighbour, wherever it is";
  EXPECT_EQ(centre->FindSelectableOnUp(), nullptr) << "a neighbour that is not interactable is no target";
  EXPECT_EQ(centre->FindSelectableOnLeft(), nullptr);

  Navigation none;
  none.mode = Navigation::Mode::None;
  centre->set_navigation(none);
  for (Selectable* found : {centre->FindSelectableOnUp(), centre->FindSelectableOnDown(),
                            centre->FindSelectableOnLeft(), centre->FindSelectableOnRight()})
    EXPECT_EQ(found, nullptr);
  // The centre lies between the two and is nearer, yet the search from the left passes over it.
  EXPECT_EQ(left->FindSelectableOnRight(), right) << "nor is it found by others";
}

// Records pointer enter and exit as "<object>+" and "<object>-".
class Hover : public MonoBehaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  // Must be set before the pointer moves, since both handlers write through it.
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { log->push_back(gameObject()->name() + "+"); }
  void OnPointerExit(PointerEventData&) override { log->push_back(gameObject()->name() + "-"); }
};

TEST_F(LayoutTest, PointerEnterAndExitFollowTheObjectsTheMovesCross) {
  std::vector<std::string> log;
  GameObject* system = world.Spawn("Events");
  auto* events = system->AddComponent<EventSystem>();
  GameObject* panel = world.Spawn("Panel");
  GameObject* a = world.Spawn("A");
  GameObject* b = world.Spawn("B");
  a->transform()->SetParent(panel->transform());
  b->transform()->SetParent(panel->transform());
  for (GameObject* go : {panel, a, b}) go->AddComponent<Hover>()->log = &log;

  events->SetPointerOver(a);
  // Enter runs from the outermost object inwards; the exits at the end of the test run the other
  // way.
  EXPECT_EQ(log, (std::vector<std::string>{"Panel+", "A+"}));
  log.clear();
  events->SetPointerOver(b);
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "B+"})) << "the panel is still under the pointer";
  log.clear();
  // Naming the object already under the pointer crosses no border, so nothing is sent.
  events->SetPointerOver(b);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(events->IsPointerOverGameObject());
  events->SetPointerOver(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"B-", "Panel-"}));
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(LayoutTest, AnOverrideSpriteIsShownWhileItIsSet) {
  GameObject* go = world.Spawn("Flag");
  auto* image = go->AddComponent<Image>();
  auto* text = go->AddComponent<Text>();
  Sprite base;
  Sprite flag;
  image->set_sprite(&base);
  EXPECT_EQ(image->overrideSprite(), &base);
  image->set_overrideSprite(&flag);
  EXPECT_EQ(image->overrideSprite(), &flag);
  EXPECT_EQ(image->sprite(), &base);
  // Null takes the override away and does not blank the image: the getter falls back to the base
  // sprite.
  image->set_overrideSprite(nullptr);
  EXPECT_EQ(image->overrideSprite(), &base);
  text->set_text("English");
  EXPECT_EQ(text->text(), "English");
}

}  // namespace
}  // namespace engine
