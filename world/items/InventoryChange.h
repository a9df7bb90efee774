#pragma once
// The records the inventory reports: the result of an add, a store change and a container change.
#include <cstdint>
#include <memory>

#include "world/items/ItemAmount.h"
#include "world/items/ItemKind.h"

namespace game {

class IHudEntity;

enum class InventoryAddStatus : int32_t { Accepted = 0, Failed = 1, Refused = 2 };

struct InventoryAddResult {
  InventoryAddStatus status = InventoryAddStatus::Accepted;
  // The kind taken out of a slot and dropped into the world; None when nothing was dropped.
  ItemKind displacedKind = ItemKind::None;

  // The yes/no form of an add: true unless the add failed or was refused.
  bool Succeeded() const { return status != InventoryAddStatus::Failed && status != InventoryAddStatus::Refused; }
};

enum class InventoryChangeOp : int32_t { Removed = 0, Added = 1 };

struct InventoryChange {
  InventoryChangeOp op = InventoryChangeOp::Added;
  ItemKind kind = ItemKind::None;
  std::shared_ptr<ItemAmount> amount;  // null for removals and for additions that report none
};

struct ContainerChange {
  bool attached = false;  // an owner was set (true) or taken away (false)
  IHudEntity* owner = nullptr;
};

}  // namespace game
