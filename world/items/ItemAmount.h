#pragma once
// The amount of an item entry: shared between the slot that holds it and the change records that
// report it. Built from one number n: count = max = n; the empty amount of a fresh slot is -1, -1.
#include <cstdint>

namespace game {

struct ItemAmount {
  int32_t count = -1;
  int32_t max = -1;  // drops into the world and saved slots use this value
  // The player's primary slot takes the item even when its category is not higher than the held one.
  bool forceReplace = false;

  ItemAmount() = default;
  explicit ItemAmount(int32_t n) : count(n), max(n) {}
  ItemAmount(int32_t c, int32_t m, bool force) : count(c), max(m), forceReplace(force) {}
  bool operator==(const ItemAmount&) const = default;
};

}  // namespace game
