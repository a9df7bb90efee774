/*
 * Turns the attributes declared for each kind into plain answers.
 */
#include "world/items/ItemKindAttributes.h"

#include "core/EnumAttributeLookup.h"

namespace game {

std::optional<int> ItemKindAttributes::GetSlotCategory(ItemKind kind) {
  const auto attribute = EnumAttributeLookup::Get<ItemSlotCategory>(kind);
  // No category differs from category 0: Key gives none, StarterPrimary gives 0.
  if (!attribute) return std::nullopt;
  return attribute->slotCategory;
}

bool ItemKindAttributes::IsReserveKind(ItemKind kind) {
  return EnumAttributeLookup::Get<ItemReserveMarker>(kind).has_value();
}

}  // namespace game
