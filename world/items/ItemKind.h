#pragma once
// The item kinds. The values are stored in saved inventories: never renumber them.
#include <cstdint>

namespace game {

enum class ItemKind : int32_t {
  None = 0,
  StarterPrimary = 1,
  UpgradePrimary = 2,
  ReserveKept = 3,
  FireExtinguisher = 4,
  Key = 5,
  Grenade = 6,
  Shovel = 7,
  Hammer = 8,
  LockedPrimary = 9,
};

}  // namespace game
