// The inventory rows on screen: the level's inventory is built from them in child order, and the
// slot views show what their slots hold.
#include <gtest/gtest.h>

#include "core/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "ui/IdSwitchedPanelSet.h"
#include "ui/ItemContainerView.h"
#include "ui/ItemSlotView.h"
#include "world/items/InventoryStore.h"

namespace game {
namespace {

// Builds a player row and a member row of two slots each under an IdSwitchedPanelSet, which must
// be found through the service locator as soon as it is added. The set returns the rows as
// container views, an InventoryStore is built over those views, and changes made in the store must
// show up in the slot views. Destroying the set at the end must take it out of the locator.
TEST(InventoryViewsTest, RowsInChildOrderShowTheirSlots) {
  engine::test::TestWorld world;
  auto* set = world.Add<IdSwitchedPanelSet>("Rows");
  EXPECT_EQ(ServiceLocator<IItemContainerViewSource>::Get(), set);
  std::vector<ItemSlotView*> slots;
  for (bool player : {true, false}) {
    auto* row = world.Spawn(player ? "PlayerRow" : "MemberRow");
    row->transform()->SetParent(set->transform());
    row->AddComponent<ItemContainerView>()->isPlayerRow = player;
    for (int i = 0; i < 2; ++i) {
      auto* slot = world.Spawn("Slot");
      slot->transform()->SetParent(row->transform());
      // Slots are collected row by row: indexes 0 and 1 belong to the player row, 2 and 3 to the
      // member row. That is why slots[0] shows the primary item.
      slots.push_back(slot->AddComponent<ItemSlotView>());
    }
  }
  const auto views = set->ContainerViews();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_TRUE(views[0]->IsPlayerRow());
  EXPECT_FALSE(views[1]->IsPlayerRow());

  InventoryStore store(views);
  store.SetPrimary(ItemKind::UpgradePrimary, 4);
  EXPECT_EQ(slots[0]->shownKind(), ItemKind::UpgradePrimary);
  EXPECT_EQ(slots[0]->shownCount(), 4);
  // Writes to the slot directly instead of through the store, so the view has to follow the slot
  // itself.
  store.containers()[0]->slots()[0].SetItem(ItemKind::None, nullptr, true);
  EXPECT_EQ(slots[0]->shownKind(), ItemKind::None);

  // The frame lets the destruction take effect before the locator is read.
  engine::Object::Destroy(set->gameObject());
  world.Frames(1);
  EXPECT_EQ(ServiceLocator<IItemContainerViewSource>::Get(), nullptr);
}

}  // namespace
}  // namespace game
