#pragma once
// One slot of an inventory row on screen: shows the held kind and its amount, and carries the table
// of world pickups that a dropped item of each kind spawns.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "world/items/IItemContainerView.h"

namespace game {

class ItemSlotView : public engine::MonoBehaviour, public IItemSlotView {
 public:
  void Serialize(engine::Archive& a) override { a("prefabTable", prefabTable); }

  const std::vector<ItemPrefabEntry>& PrefabTable() const override { return prefabTable; }
  // A leaving item empties the slot; an arriving one is shown with its amount's max.
  void OnSlotChanged(const InventorySlotChange& change) override;

  ItemKind shownKind() const { return shownKind_; }
  int shownCount() const { return shownCount_; }

  std::vector<ItemPrefabEntry> prefabTable;

 private:
  ItemKind shownKind_ = ItemKind::None;
  int shownCount_ = 0;
};

}  // namespace game
