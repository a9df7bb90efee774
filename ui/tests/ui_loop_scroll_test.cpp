// The recycling list in both orientations: pool sizes, binding, scrolling to the end and back, fast
// scrolls, reloads during a drag, grids and bad settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/TestWorld.h"
#include "ui/InfiniteScrollView.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Drives the recycling list with a fake data source and judges it by where its items sit in world
// space. A bind writes the row number into the cell, so a test can ask an item which row it shows
// and compare that with the layout's ring of items. Build makes the objects and starts the list,
// and frames must run before the pool exists; Scroll and the drag calls then move the content.
// Positions are reduced to one axis along the list, which lets the same checks serve both
// orientations.
class RowCell : public LoopScrollCell {
 public:
  int row = -1;
};

// Checks the range of each index it is asked to bind; duringBind lets a test run code in the
// middle of a recycling step.
struct Rows : ILoopScrollDataSource {
  int count = 0;
  int binds = 0;
  std::function<void()> duringBind;
  int Count() const override { return count; }
  void Bind(LoopScrollCell* cell, int index) override {
    ++binds;
    EXPECT_GE(index, 0);
    EXPECT_LT(index, count);
    if (auto* c = dynamic_cast<RowCell*>(cell)) c->row = index;
    if (duringBind) duringBind();
  }
};

struct ListShape {
  int orientation;       // 0 vertical, 1 horizontal
  Vector2 viewport;      // size of the viewport
  Vector2 prototype;     // size of the prototype item
  int rows;
  bool grid = false;
  int lines = 2;
};

class LoopScrollTest : public ::testing::Test {
 protected:
  void Build(const ListShape& s, bool initializeNow = true) {
    RegisterUiTypes();
    engine::TypeRegistry::Register<RowCell>("TestRowCell");
    shape = s;
    GameObject* root = world.Spawn("List");
    view = root->AddComponent<RectTransform>();
    view->set_sizeDelta(s.viewport);
    list = root->AddComponent<InfiniteScrollView>();
    GameObject* c = world.Spawn("Content");
    c->transform()->SetParent(root->transform(), false);
    content = c->AddComponent<RectTransform>();
    content->set_sizeDelta(s.viewport);  // the cross size decides the item size
    GameObject* p = world.Spawn("Prototype");
    p->transform()->SetParent(root->transform(), false);
    proto = p->AddComponent<RectTransform>();
    proto->set_sizeDelta(s.prototype);
    p->AddComponent<RowCell>();
    rows.count = s.rows;
    rows.binds = 0;
    list->set_content(content);
    list->set_prototype(proto);
    list->set_orientation(s.orientation);
    list->set_isGrid(s.grid);
    list->set_GridLines(s.lines);
    // Left off so that the list starts only when Initialize is called; without inertia, no
    // movement goes on after a test's own scroll or drag.
    list->set_initializeOnStart(false);
    list->set_inertia(false);
    world.Frames(1);
    if (!initializeNow) return;
    list->Initialize(&rows);
    world.Frames(2);
  }

  // Position along the list (growing with later rows) of an item's leading edge, in world space.
  float Start(RectTransform* rt) const {
    const auto c = rt->GetWorldCorners();
    // Corner 1 is the top left one. Later rows lie lower, so y is negated to make positions grow
    // with the row: a top edge at y = -50 gives 50.
    return shape.orientation == 1 ? c[0].x : -c[1].y;
  }
  float End(RectTransform* rt) const {
    const auto c = rt->GetWorldCorners();
    return shape.orientation == 1 ? c[2].x : -c[0].y;
  }
  float ViewStart() const { return Start(view); }
  float ViewEnd() const { return End(view); }

  // Moves the content by `by` along the list (positive: later rows come in).
  void Scroll(float by) {
    // Later rows come in when the content moves left or up: from zero, Scroll(37) puts it at x =
    // -37 in a horizontal list and at y = 37 in a vertical one.
    const Vector2 p = content->anchoredPosition();
    list->SetContentAnchoredPosition(shape.orientation == 1 ? Vector2{p.x - by, p.y} : Vector2{p.x, p.y + by});
  }

  // The shown rows run without a gap in pool order and in screen order, and cover the viewport
  // wherever rows exist there.
  void ExpectConsistent(const std::string& where) {
    LoopLayout* l = list->layout();
    ASSERT_NE(l, nullptr);
    const int n = l->itemCount();
    const int lines = shape.grid ? shape.lines : 1;
    // nextIndex is one past the last bound row, so subtracting the pool size gives the first shown
    // row: with 24 items and nextIndex 36, rows 12 to 35 are shown.
    EXPECT_EQ(l->nextIndex() - n, RowOf(l->item(l->firstItem()))) << where;
    std::vector<std::pair<float, int>> placed;
    for (int k = 0; k < n; ++k) {
      // The pool is a ring, so the order on screen wraps round its end: with 24 items and
      // firstItem 20, k = 5 is item 1.
      const int i = (l->firstItem() + k) % n;
      EXPECT_EQ(RowOf(l->item(i)), l->nextIndex() - n + k) << where << " item " << k;
      placed.emplace_back(Start(l->item(i)), RowOf(l->item(i)));
    }
    for (size_t k = 1; k < placed.size(); ++k) {
      // Integer division gives the step a row belongs to: with two lines, rows 6 and 7 share step
      // 3 and must share a position, while row 8 opens step 4 and must lie further on.
      const bool sameStep = (placed[k].second / lines) == (placed[k - 1].second / lines);
      if (sameStep) {
        EXPECT_NEAR(placed[k].first, placed[k - 1].first, 1e-2f) << where;
      } else {
        EXPECT_GT(placed[k].first, placed[k - 1].first) << where;
      }
    }
    const float first = Start(l->item(l->firstItem()));
    const float last = End(l->item(l->lastItem()));
    // A gap before the first item counts only if there are earlier rows to fill it, and likewise
    // after the last item, because scrolling past either end of the data does leave empty space.
    if (l->nextIndex() - n > 0) {
      EXPECT_LE(first, ViewStart() + 0.01f) << where << ": a gap before the first row";
    }
    if (l->nextIndex() < rows.count) {
      EXPECT_GE(last, ViewEnd() - 0.01f) << where << ": a gap after the last row";
    }
  }

  int RowOf(RectTransform* rt) const { return rt->gameObject()->GetComponent<RowCell>()->row; }
  int ContentChildren() const { return content->transform()->childCount(); }

  engine::test::TestWorld world;
  ListShape shape{};
  Rows rows;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  RectTransform* proto = nullptr;
  InfiniteScrollView* list = nullptr;
};

TEST_F(LoopScrollTest, PoolSizeFollowsRowsViewportAndMinimumInBothOrientations) {
  struct Case { const char* name; ListShape shape; int pool; };
  // An 800 viewport fits 16 items of 50, and the pool holds 24 to have some to spare. Only 4 items
  // of 200 fit, but the pool doesn't go below 10 unless there are fewer rows than that, as with 3.
  const std::vector<Case> cases = {
      {"3 rows, large horizontal view", {1, {2000, 100}, {50, 100}, 3}, 3},
      {"3 rows, large vertical view", {0, {100, 2000}, {100, 50}, 3}, 3},
      {"100 rows, 50 wide in 800", {1, {800, 100}, {50, 100}, 100}, 24},
      {"100 rows, 200 wide in 800", {1, {800, 100}, {200, 100}, 100}, 10},
      {"100 rows, 50 high in 800", {0, {100, 800}, {100, 50}, 100}, 24},
      {"100 rows, 200 high in 800", {0, {100, 800}, {100, 200}, 100}, 10},
      {"no rows", {1, {800, 100}, {50, 100}, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.shape, /*initializeNow=*/false);
    InfiniteScrollView* l = list;
    l->Initialize(&rows);
    EXPECT_FALSE(l->listening()) << "the listener waits for the pool";
    world.Frames(2);
    ASSERT_NE(l->layout(), nullptr);
    EXPECT_EQ(l->layout()->itemCount(), c.pool);
    EXPECT_EQ(rows.binds, c.pool) << "one bind per item";
    EXPECT_EQ(l->layout()->nextIndex(), c.pool);
    EXPECT_TRUE(l->listening());
    EXPECT_FALSE(proto->gameObject()->activeSelf()) << "the prototype of a scene is hidden";
    for (int i = 0; i < l->layout()->itemCount(); ++i) {
      EXPECT_EQ(l->layout()->item(i)->gameObject()->name(), LoopLayout::kItemName);
      EXPECT_EQ(RowOf(l->layout()->item(i)), i);
    }
    const float along = c.shape.orientation == 1 ? content->rect().width : content->rect().height;
    const float item = c.shape.orientation == 1 ? c.shape.prototype.x : c.shape.prototype.y;
    // The content is as long as the pool, not as all the rows: 24 items of 50 make 1200, where 100
    // rows would make 5000.
    EXPECT_FLOAT_EQ(along, c.pool * item) << "the content spans the pool";
    if (c.pool == 0) {
      l->SetContentAnchoredPosition({-300, 300});
      EXPECT_EQ(rows.binds, 0) << "an empty list ignores scrolling";
    }
  }
}

struct ScrollCase {
  const char* name;
  ListShape shape;
  float step;  // per scroll event, along the list
};

class LoopScrollRoundTrip : public LoopScrollTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(LoopScrollRoundTrip, ScrollsToTheEndAndBackThroughTheSamePool) {
  const ScrollCase& c = GetParam();
  Build(c.shape);
  LoopLayout* l = list->layout();
  ASSERT_NE(l, nullptr);
  const int pool = l->itemCount();
  const int children = ContentChildren();
  const int lines = c.shape.grid ? c.shape.lines : 1;
  const float itemAlong = c.shape.orientation == 1 ? l->itemWidth() : l->itemHeight();
  // Rounded up to whole steps: 101 rows in two lines make (101 + 1) / 2 = 51 columns of 50, so
  // 2550 in all, of which 1750 remain to be scrolled in an 800 viewport.
  const float length = static_cast<float>((c.shape.rows + lines - 1) / lines) * itemAlong;
  const float viewLength = c.shape.orientation == 1 ? c.shape.viewport.x : c.shape.viewport.y;
  const float toEnd = length - viewLength;
  float moved = 0;
  while (moved < toEnd) {
    // The last step is cut short to stop exactly at the end: 100 rows of 50 leave 4200 to scroll,
    // which is 113 steps of 37 and one of 19.
    const float by = std::min(c.step, toEnd - moved);
    const int before = rows.binds;
    const int nextBefore = l->nextIndex();
    Scroll(by);
    moved += by;
    EXPECT_EQ(rows.binds - before, l->nextIndex() - nextBefore) << "one bind per recycled item";
    ExpectConsistent("forward at " + std::to_string(moved));
  }
  EXPECT_EQ(l->nextIndex(), c.shape.rows) << "the last row is shown at the end";
  const int bindsAtEnd = rows.binds;
  Scroll(c.step * 3);  // past the end
  EXPECT_EQ(rows.binds, bindsAtEnd) << "nothing left to recycle";
  // Takes back the move past the end, so moved matches the content's position again.
  Scroll(-c.step * 3);
  while (moved > 0) {
    const float by = std::min(c.step, moved);
    Scroll(-by);
    moved -= by;
    ExpectConsistent("back at " + std::to_string(moved));
  }
  EXPECT_EQ(l->nextIndex(), pool) << "row 0 is the first shown again";
  EXPECT_EQ(RowOf(l->item(l->firstItem())), 0);
  const int bindsAtStart = rows.binds;
  Scroll(-c.step * 3);
  EXPECT_EQ(rows.binds, bindsAtStart) << "no rows before row 0";
  EXPECT_EQ(l->itemCount(), pool);
  EXPECT_EQ(ContentChildren(), children) << "no item is made while scrolling";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LoopScrollRoundTrip,
    ::testing::Values(ScrollCase{"horizontal", {1, {800, 100}, {50, 100}, 100}, 37},
                      ScrollCase{"vertical", {0, {100, 800}, {100, 50}, 100}, 37},
                      ScrollCase{"horizontal wide items", {1, {800, 100}, {200, 100}, 100}, 90},
                      ScrollCase{"vertical fast", {0, {100, 800}, {100, 50}, 100}, 333},
                      ScrollCase{"horizontal grid", {1, {800, 100}, {50, 50}, 101, true, 2}, 41},
                      ScrollCase{"vertical grid of 3", {0, {150, 800}, {50, 50}, 100, true, 3}, 29}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) {
      std::string n = info.param.name;
      // gtest accepts no spaces in these names, so "vertical fast" becomes vertical_fast.
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(LoopScrollTest, AFastScrollRecyclesEveryItemItLeavesBehindInOneStep) {
  Build({1, {800, 100}, {50, 100}, 100});
  LoopLayout* l = list->layout();
  const int before = rows.binds;
  // 600 in one move: the first 12 items (600) plus those already in the margin are wholly behind.
  Scroll(600);
  const int recycled = rows.binds - before;
  EXPECT_EQ(recycled, l->nextIndex() - 24);
  // The viewport is widened by 0.2 of its 800, so by 160, and items ending before 600 - 160 = 440
  // are left behind. Items 0 to 7 end at 400 or earlier and item 8 at 450, which makes 8.
  EXPECT_GE(recycled, 8) << "every item wholly before the widened viewport went in the one step";
  EXPECT_LT(End(l->item(l->firstItem())), ViewStart() + 1) << "the first kept item is the one at the edge";
  EXPECT_GE(End(l->item(l->firstItem())), ViewStart() - 0.2f * 800 - 0.01f);
  ExpectConsistent("after the jump");
}

TEST_F(LoopScrollTest, ADragGoesOnSmoothlyAcrossARecyclingStep) {
  Build({1, {800, 100}, {50, 100}, 100});
  list->OnBeginDrag({0, 0});
  const float itemStart = Start(list->layout()->item(5));
  RectTransform* watched = list->layout()->item(5);
  // Item 5 spans 250 to 300, so it ends 100 before the viewport after this move and 150 before it
  // after the next. Both are inside the 160 margin; a recycled item would jump to the far end and
  // couldn't be followed.
  list->OnDrag({-400, 0});
  EXPECT_GT(list->layout()->nextIndex(), 24) << "the drag recycled items";
  EXPECT_NEAR(Start(watched), itemStart - 400, 1e-2f) << "nothing jumps on screen";
  list->OnDrag({-450, 0});
  EXPECT_NEAR(Start(watched), itemStart - 450, 1e-2f) << "the drag origin moved with the shift";
  ExpectConsistent("while dragging");
}

TEST_F(LoopScrollTest, ScrollEventsRaisedDuringARecyclingStepAreShutOut) {
  Build({1, {800, 100}, {50, 100}, 100});
  int inner = 0;
  // Runs inside a bind, so this scroll event arrives while the layout is in the middle of a step.
  // The zero offset means that the nested call shifts nothing; the outer step finishes alone and
  // then clears busy.
  rows.duringBind = [&] {
    const Vector2 offset = list->layout()->OnScroll({-50, 0});
    EXPECT_TRUE(list->layout()->busy());
    EXPECT_EQ(offset.x, 0);
    ++inner;
  };
  Scroll(400);
  EXPECT_GT(inner, 0);
  EXPECT_FALSE(list->layout()->busy());
  // The hook refers to the local counter, so it must not outlive this test body.
  rows.duringBind = nullptr;
  ExpectConsistent("after the step");
}

TEST_F(LoopScrollTest, ReloadDuringADragStopsItAndRebuildsFromRowZero) {
  Build({0, {100, 800}, {100, 50}, 100});
  list->OnBeginDrag({0, 0});
  list->OnDrag({0, 700});
  ASSERT_GT(list->layout()->nextIndex(), 24);
  rows.count = 60;
  list->Reload();
  EXPECT_FALSE(list->dragging()) << "the drag is over";
  EXPECT_FALSE(list->listening()) << "no scroll handling while the pool is rebuilt";
  // A late event of the drag that Reload ended; it must not move the content, which has to be at
  // zero below.
  list->OnDrag({0, 900});
  world.Frames(2);
  EXPECT_TRUE(list->listening());
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  LoopLayout* l = list->layout();
  // The pool is still 24, because 60 rows are also more than it needs.
  EXPECT_EQ(l->itemCount(), 24);
  EXPECT_EQ(l->firstItem(), 0);
  for (int i = 0; i < l->itemCount(); ++i) EXPECT_EQ(RowOf(l->item(i)), i);
  world.Frames(1);
  EXPECT_EQ(ContentChildren(), 24) << "the old pool is gone";
}

TEST_F(LoopScrollTest, AGridOfTwoLinesAndFiveRowsHasThreeColumns) {
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    Build({orientation, orientation == 1 ? Vector2{800, 100} : Vector2{100, 800}, {50, 50}, 5, true, 2});
    LoopLayout* l = list->layout();
    ASSERT_EQ(l->itemCount(), 5);
    EXPECT_EQ(l->lines(), 2);
    EXPECT_EQ(l->lastLine(), 0) << "the last column holds one item";
    const float along = orientation == 1 ? content->rect().width : content->rect().height;
    EXPECT_FLOAT_EQ(along, 3 * 50);
    // Items 0,1 share the first column, 2,3 the second, 4 starts the third.
    EXPECT_NEAR(Start(l->item(0)), Start(l->item(1)), 1e-3f);
    EXPECT_NEAR(Start(l->item(2)) - Start(l->item(0)), 50, 1e-3f);
    EXPECT_NEAR(Start(l->item(4)) - Start(l->item(0)), 100, 1e-3f);
  }
}

TEST_F(LoopScrollTest, GridLinesBelowTwoStoreTwo) {
  RegisterUiTypes();
  auto* l = world.Add<InfiniteScrollView>();
  for (int v : {1, 0, -3}) {
    l->set_GridLines(v);
    EXPECT_EQ(l->GridLines(), 2) << v;
  }
  l->set_GridLines(4);
  EXPECT_EQ(l->GridLines(), 4);
}

TEST_F(LoopScrollTest, AnUnknownOrientationIsALoggedErrorAndBuildsNothing) {
  // Starts from a working list, so a bad orientation must also drop the existing layout and stop
  // the listening.
  Build({1, {800, 100}, {50, 100}, 10});
  for (int orientation : {2, -1}) {
    list->set_orientation(orientation);
    list->Initialize();
    world.Frames(2);
    EXPECT_EQ(list->layout(), nullptr);
    EXPECT_FALSE(list->listening());
    // Without a layout, Reload and Scroll do nothing and log nothing, which keeps the count at one
    // error for each bad orientation.
    list->Reload();  // nothing to reload
    Scroll(100);
  }
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 2);
  world.log().Clear();
}

}  // namespace
}  // namespace game
