// The bar over a character: updates come through the main-thread queue, show the bar at the value's
// fraction of the maximum and hide it again a while after the last value.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "core/MainThreadDispatcher.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Graphic.h"
#include "ui/UiTypes.h"
#include "ui/WorldValueBar.h"

namespace game {
namespace {

TEST(WorldValueBarTest, AValueShowsTheFractionOnTheMainThreadAndTheBarHidesAfterItsDelay) {
  engine::test::TestWorld world;
  RegisterCoreTypes();
  RegisterUiTypes();
  MainThreadDispatcher::EnsureCreated();
  engine::GameObject* shown = world.Spawn("Bar");
  auto* fill = world.Spawn("Fill")->AddComponent<engine::Image>();
  auto* bar = world.Spawn("Owner")->AddComponent<WorldValueBar>();
  bar->bar = shown;
  bar->fillImage = fill;
  bar->hideDelay = 2.f;
  bar->Awake();
  EXPECT_FALSE(shown->activeSelf());

  bar->SetMaximum(80.f);
  bar->SetValue(20.f);
  EXPECT_FALSE(bar->shown());  // queued, not yet applied
  world.Frames(1);
  EXPECT_TRUE(bar->shown());
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);

  world.Seconds(1.5f);
  bar->SetValue(100.f);  // above the maximum: full; the hiding starts again
  world.Seconds(1.5f);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FLOAT_EQ(bar->fraction(), 1.f);
  world.Seconds(1.f);
  EXPECT_FALSE(shown->activeSelf());

  // No maximum yet: an empty bar, never a division by zero.
  bar->SetMaximum(0.f);
  bar->SetValue(5.f);
  world.Frames(1);
  EXPECT_EQ(bar->fraction(), 0.f);

  // A bar destroyed before its queued value arrives is left alone.
  bar->SetValue(10.f);
  engine::Object::DestroyImmediate(bar->gameObject());
  world.Frames(1);
}

}  // namespace
}  // namespace game
