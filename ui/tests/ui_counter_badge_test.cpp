// The required-level badge of an upgrade offer: it follows the offer's applied states and, once
// faded out, never comes back.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/UiEffects.h"
#include "ui/UiTypes.h"
#include "world/WorldTypes.h"
#include "world/shop/UpgradeOfferEntry.h"

namespace game {
namespace {

// Builds an offer, a badge with text and frame, and a display that knows the badge but not yet the
// offer. Each test decides when to call set_entry, since an offer that arrives late is one of the
// cases.
class CounterBadgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterWorldTypes();
    RegisterUiTypes();
    entry = world.Add<UpgradeOfferEntry>("Offer");
    badge = world.Add<NumberBadge>("Badge");
    text = badge->gameObject()->AddComponent<engine::TextMeshProUGUI>();
    frame = world.Add<engine::Image>("Frame");
    // Three different colour channels, so that a fade touching more than the alpha would be
    // noticed.
    text->set_color({0.2f, 0.4f, 0.6f, 1.f});
    badge->set_parts(text, frame);
    display = world.Add<CounterTextDisplay>("Display");
    display->set_badge(badge);
  }
  // Initialises the offer from a minimal node in which only the required level varies between
  // calls.
  void Bind(int requiredLevel) {
    UpgradeCatalogNode node{"n", "Offer", {}};
    node.definition.requiredLevel = requiredLevel;
    entry->Init(node, UpgradeVisual{});
  }

  engine::test::TestWorld world;
  UpgradeOfferEntry* entry = nullptr;
  NumberBadge* badge = nullptr;
  engine::TMP_Text* text = nullptr;
  engine::Image* frame = nullptr;
  CounterTextDisplay* display = nullptr;
};

TEST_F(CounterBadgeTest, AnOfferGoingFromLevelRequiredToPurchasableHidesTheBadgeForGood) {
  world.Frames(2);
  EXPECT_FALSE(display->listening()) << "no offer yet";
  Bind(5);
  display->set_entry(entry);  // set later than start
  world.Seconds(0.12f);
  ASSERT_TRUE(display->listening());

  entry->SetState(UpgradeEntryState::LevelRequired);
  display->Refresh();  // state 3 changes nothing
  EXPECT_FLOAT_EQ(text->color().a, 1.f);
  EXPECT_FLOAT_EQ(frame->color().a, 1.f);

  // No Refresh follows here: the display has to hide the badge through the offer's state change
  // alone.
  entry->SetState(UpgradeEntryState::Purchasable);
  EXPECT_FLOAT_EQ(text->color().a, 0.f);
  EXPECT_FLOAT_EQ(frame->color().a, 0.f);
  EXPECT_FLOAT_EQ(text->color().b, 0.6f) << "only the alpha changes";

  // The same state left the badge visible above, so an alpha of 0 now comes from the earlier fade
  // and not from this state.
  entry->SetState(UpgradeEntryState::LevelRequired);
  display->Refresh();
  EXPECT_FLOAT_EQ(text->color().a, 0.f) << "never shown again";
}

TEST_F(CounterBadgeTest, StatesThatHideTheBadge) {
  struct Row {
    UpgradeEntryState state;
    bool hides;
  };
  const Row rows[] = {{UpgradeEntryState::Locked, true},
                      {UpgradeEntryState::Purchasable, true},
                      {UpgradeEntryState::LevelRequired, false},
                      {UpgradeEntryState::Owned, true}};
  Bind(3);
  display->set_entry(entry);
  for (const Row& r : rows) {
    // Both colours are made opaque again for each row. Purchasable leaves the alpha at 0, and
    // without the reset the LevelRequired row after it would look hidden too.
    text->set_color({1, 1, 1, 1});
    frame->set_color({1, 1, 1, 1});
    entry->SetState(r.state);
    display->Refresh();
    EXPECT_EQ(text->color().a == 0.f, r.hides) << static_cast<int>(r.state);
    EXPECT_EQ(frame->color().a == 0.f, r.hides) << static_cast<int>(r.state);
  }
}

TEST_F(CounterBadgeTest, NumberAndRequirement) {
  EXPECT_TRUE(display->HasNoRequirement()) << "no offer";
  // The offer has not been initialised yet, and it still counts as having no requirement.
  display->set_entry(entry);
  EXPECT_TRUE(display->HasNoRequirement()) << "a free offer";
  Bind(0);
  EXPECT_TRUE(display->HasNoRequirement());
  Bind(4);
  EXPECT_FALSE(display->HasNoRequirement());
  display->SetNumber(4);
  EXPECT_EQ(text->text(), "4");
  display->set_badge(nullptr);
  display->SetNumber(9);  // no badge: nothing
  EXPECT_EQ(text->text(), "4");
}

TEST_F(CounterBadgeTest, ADestroyedDisplayIsNoLongerCalled) {
  Bind(2);
  display->set_entry(entry);
  world.Frames(2);
  // This check gives the end of the test its meaning: a display that never listened would leave
  // the badge alone as well.
  ASSERT_TRUE(display->listening());
  engine::Object::Destroy(display->gameObject());
  world.Frames(1);
  // Owned hides the badge while a display is listening, so an alpha still at 1 shows that the
  // destroyed one did not react.
  entry->SetState(UpgradeEntryState::Owned);
  EXPECT_FLOAT_EQ(text->color().a, 1.f);
}

}  // namespace
}  // namespace game
