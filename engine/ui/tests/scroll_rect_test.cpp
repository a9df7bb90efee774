// The scroll view: drags along the enabled axes, the value-changed event, the drag origin a
// subclass shifts, stopping, inertia after a drag, and normalized positions.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

// The fixture puts a 400 by 1300 content under a 400 by 300 view, which leaves 1000 units of
// travel up and down and none across. Tests call the drag handlers directly, step frames where
// time matters, and then read the content's anchored position. Value-changed events are gathered
// in raised, so a test can tell a real move from a call that changed nothing.
class ScrollRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* root = world.Spawn("Scroll");
    view = root->AddComponent<RectTransform>();
    view->set_sizeDelta({400, 300});
    scroll = root->AddComponent<ScrollRect>();
    GameObject* c = world.Spawn("Content");
    c->transform()->SetParent(root->transform(), false);
    content = c->AddComponent<RectTransform>();
    content->set_sizeDelta({400, 1300});  // 1000 taller than the view, centred on it
    scroll->set_content(content);
    scroll->onValueChanged().AddListener([this](Vector2 v) { raised.push_back(v); });
  }
  test::TestWorld world;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<Vector2> raised;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAlongTheEnabledAxesOnly) {
  scroll->set_horizontal(false);
  scroll->set_inertia(false);
  scroll->OnBeginDrag({10, 10});
  scroll->OnDrag({60, 110});
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0) << "horizontal is off";
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100);
  ASSERT_EQ(raised.size(), 1u);
  // Centred content has 500 above and below the view; 100 up leaves the view 0.6 of the way up.
  EXPECT_NEAR(raised[0].y, 0.4f, 1e-4f);
  // OnDrag takes the pointer's place, not a step: the same point again gives the same content
  // position instead of another 100.
  scroll->OnDrag({60, 110});
  EXPECT_EQ(raised.size(), 1u) << "no move, no event";
}

TEST_F(ScrollRectTest, AShiftedDragStartCarriesTheDragOnFromTheNewPlace) {
  scroll->OnBeginDrag({0, 0});
  scroll->OnDrag({0, 50});
  // A subclass moved the content back by 40 and tells the drag.
  content->set_anchoredPosition({0, 10});
  // The content sits at the drag start plus the pointer's travel: -40 + 60 = 20. Without the shift
  // it would jump to 60.
  scroll->set_dragStartPosition(scroll->dragStartPosition() + Vector2(0, -40));
  scroll->OnDrag({0, 60});
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 20) << "10 further than the shifted place";
}

TEST_F(ScrollRectTest, StopMovementEndsTheDragAndTheInertia) {
  scroll->OnBeginDrag({0, 0});
  for (int i = 1; i <= 5; ++i) {
    scroll->OnDrag({0, 20.0f * i});
    // Frames run between the drag steps, so the content moves 20 units a frame and there is time
    // to measure a velocity over.
    world.Frames(1);
  }
  scroll->OnEndDrag();
  EXPECT_GT(scroll->velocity().y, 0) << "the drag left a velocity";
  const float released = content->anchoredPosition().y;
  world.Frames(3);
  EXPECT_GT(content->anchoredPosition().y, released) << "inertia carries the content on";
  // A second drag is opened so that StopMovement has one to end.
  scroll->OnBeginDrag({0, 0});
  scroll->StopMovement();
  EXPECT_FALSE(scroll->dragging());
  const float stopped = content->anchoredPosition().y;
  // No OnEndDrag came before this, yet the move is ignored because StopMovement already closed the
  // drag.
  scroll->OnDrag({0, 300});
  world.Frames(10);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
  EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollRectTest, InertiaDiesOutAndNeverMovesAStillContent) {
  scroll->set_velocity({0, 500});
  world.Seconds(5);
  // The comparison is exact, so the velocity must reach 0 itself and not just become small.
  EXPECT_EQ(scroll->velocity().y, 0);
  // The count is taken after the glide, which may raise events of its own.
  const size_t events = raised.size();
  world.Frames(20);
  EXPECT_EQ(raised.size(), events);
}

TEST_F(ScrollRectTest, NormalizedPositionsPlaceTheContentAndReadBack) {
  struct Case { float value; float expectedY; };
  // The expected y is 500 - 1000 * value, so 0.25 gives 250.
  for (const Case& c : std::vector<Case>{{0, 500}, {1, -500}, {0.5f, 0}, {0.25f, 250}}) {
    scroll->set_verticalNormalizedPosition(c.value);
    EXPECT_NEAR(content->anchoredPosition().y, c.expectedY, 1e-3f) << c.value;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.value, 1e-4f) << c.value;
  }
  // View and content are both 400 wide, so the position reads 0 and setting it to 1 moves nothing.
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0) << "no room across";
  scroll->set_horizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, ADragOnAnInactiveViewOrWithoutContentDoesNothing) {
  scroll->set_content(nullptr);
  scroll->OnBeginDrag({0, 0});
  scroll->OnDrag({0, 50});
  EXPECT_FALSE(scroll->dragging());
  // With the content back, the inactive object is the only thing left to hold the drag off.
  scroll->set_content(content);
  scroll->gameObject()->SetActive(false);
  scroll->OnBeginDrag({0, 0});
  scroll->OnDrag({0, 50});
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace engine
