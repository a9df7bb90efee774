#pragma once
// Queries over the attributes of the item kinds. A value that names no kind has no attributes.
#include <optional>

#include "world/items/ItemKind.h"

namespace game {

class ItemKindAttributes {
 public:
  ItemKindAttributes() = delete;

  // The kind's slot category, or none (also none for a value that names no kind).
  static std::optional<int> GetSlotCategory(ItemKind kind);
  static bool HasSlotCategory(ItemKind kind, int category) {
    const auto c = GetSlotCategory(kind);
    return c && *c == category;
  }
  static bool IsCategorized(ItemKind kind) { return GetSlotCategory(kind).has_value(); }
  static bool IsReserveKind(ItemKind kind);
  static bool IsCategoryOneOrTwo(ItemKind kind) { return HasSlotCategory(kind, 2) || HasSlotCategory(kind, 1); }
};

}  // namespace game
