// The slider control: clamping, notifying only on a change, the range re-applied to the value,
// whole numbers, silent sets, listeners and scene fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slider = world.Add<Slider>("slider");
    slider->onValueChanged().AddListener([this](float v) { seen.push_back(v); });
  }
  test::TestWorld world;
  Slider* slider = nullptr;
  std::vector<float> seen;
};

TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnChange) {
  struct Case {
    float set;
    float expected;
    bool notifies;
  };
  // Starts at 0 in [0, 1]; each case follows the one before.
  const Case cases[] = {
      {0.f, 0.f, false},   // unchanged
      {0.5f, 0.5f, true},
      {0.5f, 0.5f, false},
      {2.f, 1.f, true},    // clamped to the maximum
      {3.f, 1.f, false},   // clamps to the same value: no change
      {-1.f, 0.f, true},   // clamped to the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    seen.clear();
    slider->set_value(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected);
    EXPECT_EQ(seen.size(), c.notifies ? 1u : 0u);
    if (c.notifies && !seen.empty()) {
      EXPECT_FLOAT_EQ(seen[0], c.expected);
    }
  }
}

TEST_F(SliderTest, ChangingTheRangeReappliesTheValueAndNotifiesOnlyWhenItMoves) {
  slider->set_value(0.8f);
  seen.clear();
  slider->set_maxValue(10.f);  // 0.8 still inside
  EXPECT_TRUE(seen.empty());
  slider->set_minValue(0.00013f);  // still inside
  EXPECT_TRUE(seen.empty());
  slider->set_maxValue(0.5f);  // value pulled down
  EXPECT_EQ(seen, (std::vector<float>{0.5f}));
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  slider->set_minValue(0.7f);  // above the maximum: the minimum wins, as Mathf.Clamp does
  EXPECT_FLOAT_EQ(slider->value(), 0.7f);
  EXPECT_EQ(seen.size(), 2u);
  seen.clear();
  slider->set_minValue(0.7f);  // the same range: nothing re-applied
  EXPECT_TRUE(seen.empty());
}

TEST_F(SliderTest, WholeNumbersRoundAndSilentSetsDoNotNotify) {
  slider->set_maxValue(10.f);
  slider->SetValueWithoutNotify(3.4f);
  EXPECT_TRUE(seen.empty());
  EXPECT_FLOAT_EQ(slider->value(), 3.4f);
  slider->set_wholeNumbers(true);  // 3.4 becomes 3: a change
  EXPECT_EQ(seen, (std::vector<float>{3.f}));
  slider->set_value(3.2f);  // rounds to the same whole number
  EXPECT_EQ(seen.size(), 1u);
  slider->SetValueWithoutNotify(20.f);
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.f);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SliderTest, ListenersAreRemovedByIdOrAllAndBadValuesAreRefused) {
  int other = 0;
  const int id = slider->onValueChanged().AddListener([&](float) { ++other; });
  slider->set_value(0.2f);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(slider->onValueChanged().RemoveListener(id));
  slider->set_value(0.3f);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(seen.size(), 2u);
  slider->onValueChanged().RemoveAllListeners();
  slider->set_value(0.4f);
  EXPECT_EQ(seen.size(), 2u);

  slider->set_value(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider->value(), 0.4f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not a number"));
}

TEST(SliderSceneTest, FieldsLoadClampedWithoutNotifying) {
  test::TestWorld world;
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Volume", "components": [
      {"id": 2, "type": "Slider", "fields": {"minValue": 0.5, "maxValue": 2, "value": 5}}]}]})");
  auto* go = GameObject::Find("Volume");
  ASSERT_NE(go, nullptr);
  auto* slider = go->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->minValue(), 0.5f);
  EXPECT_FLOAT_EQ(slider->maxValue(), 2.f);
  EXPECT_FLOAT_EQ(slider->value(), 2.f);
  EXPECT_FALSE(slider->wholeNumbers());
}

}  // namespace
