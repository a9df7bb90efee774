#pragma once
// A reserve item: its kind and amount values. Also the saved form of a reserve item.
#include <cstdint>

#include "engine/core/Archive.h"
#include "world/items/ItemAmount.h"
#include "world/items/ItemKind.h"

namespace game {

struct ItemRecord {
  ItemKind kind = ItemKind::None;
  int32_t count = 0;
  int32_t max = 0;
  bool forceReplace = false;

  ItemRecord() = default;
  // count and max both n.
  ItemRecord(ItemKind k, int32_t n) : kind(k), count(n), max(n) {}
  // The three amount values copied.
  ItemRecord(ItemKind k, const ItemAmount& amount)
      : kind(k), count(amount.count), max(amount.max), forceReplace(amount.forceReplace) {}

  // A new amount with this record's values.
  ItemAmount ToAmount() const { return ItemAmount(count, max, forceReplace); }

  // The shared empty record (kind None, 0, 0, false).
  static const ItemRecord& Empty() {
    static const ItemRecord empty;
    return empty;
  }

  void Serialize(engine::Archive& a) {
    a("kind", kind);
    a("count", count);
    a("max", max);
    a("forceReplace", forceReplace);
  }
  bool operator==(const ItemRecord&) const = default;
};

}  // namespace game
