#pragma once
// The item kinds. The values are stored in saved inventories: never renumber them.
// Each member may carry a slot category (which containers take it, what displaces it in the
// player's primary slot) or the reserve marker (stored in the reserve only).
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "engine/core/EnumInfo.h"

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

struct ItemSlotCategory {
  int32_t slotCategory = 0;
  friend constexpr bool operator==(const ItemSlotCategory&, const ItemSlotCategory&) = default;
};
struct ItemReserveMarker {
  friend constexpr bool operator==(const ItemReserveMarker&, const ItemReserveMarker&) = default;
};

using ItemKindTraits = std::tuple<std::optional<ItemSlotCategory>, std::optional<ItemReserveMarker>>;

}  // namespace game

template <>
struct engine::EnumTable<game::ItemKind> {
  using K = game::ItemKind;
  using M = EnumMember<K, game::ItemKindTraits>;
  static constexpr std::array members{
      M{K::None, "None", {}},
      M{K::StarterPrimary, "StarterPrimary", {game::ItemSlotCategory{0}, std::nullopt}},
      M{K::UpgradePrimary, "UpgradePrimary", {game::ItemSlotCategory{1}, std::nullopt}},
      M{K::ReserveKept, "ReserveKept", {std::nullopt, game::ItemReserveMarker{}}},
      M{K::FireExtinguisher, "FireExtinguisher", {}},
      M{K::Key, "Key", {}},
      M{K::Grenade, "Grenade", {}},
      M{K::Shovel, "Shovel", {}},
      M{K::Hammer, "Hammer", {}},
      M{K::LockedPrimary, "LockedPrimary", {game::ItemSlotCategory{2}, std::nullopt}},
  };
};
static_assert(engine::EnumTableValid<game::ItemKind>());
