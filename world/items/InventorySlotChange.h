#pragma once
// The payload of a slot's change: the item that entered the slot (added) or left it.
#include <memory>

#include "world/items/ItemAmount.h"
#include "world/items/ItemKind.h"

namespace game {

struct InventorySlotChange {
  bool added = false;
  ItemKind kind = ItemKind::None;
  std::shared_ptr<ItemAmount> amount;  // shared with the slot; may be null
};

}  // namespace game
