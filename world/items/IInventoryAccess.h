#pragma once
// The reserve side of the level's inventory, for the HUD and the inventory screen.
#include "world/items/IItemReserve.h"

namespace game {

class IInventoryAccess {
 public:
  virtual ~IInventoryAccess() = default;
  // The reserve has a capacity above 0.
  virtual bool IsInventoryAvailable() = 0;
  // Only ever grows.
  virtual void RaiseReserveCapacity(int capacity) = 0;
  virtual int CountInReserve(ItemKind kind) = 0;
  // Null before the inventory exists.
  virtual IItemReserve* Reserve() = 0;
};

}  // namespace game
