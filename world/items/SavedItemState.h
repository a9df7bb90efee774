#pragma once
// The inventory snapshot kept in each level-progress record. Plain values: a copy is deep and
// shares nothing with its source, so changing a copy never rewrites saved history.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "world/items/ItemKind.h"
#include "world/items/ItemRecord.h"

namespace game {

// One slot of a saved container; a restored slot gets count as both its count and its maximum.
struct SavedSlot {
  ItemKind kind = ItemKind::None;
  int32_t count = 0;  // the slot amount's max

  void Serialize(engine::Archive& a) {
    a("kind", kind);
    a("count", count);
  }
  bool operator==(const SavedSlot&) const = default;
};

// One container that had a real owner. nameKey and memberTag are empty for the player's own row.
struct SavedContainerState {
  std::string nameKey;
  std::string memberTag;
  bool memberChanceMark = false;
  bool memberSecondMark = false;
  // Run time only: the member re-created for this entry before a restore. Never stored.
  engine::Ref<engine::Object> owner;
  std::vector<SavedSlot> slots;

  void Serialize(engine::Archive& a) {
    a("nameKey", nameKey);
    a("memberTag", memberTag);
    a("memberChanceMark", memberChanceMark);
    a("memberSecondMark", memberSecondMark);
    a("slots", slots);
  }
  bool operator==(const SavedContainerState&) const = default;
};

struct SavedItemState {
  int32_t reserveCapacity = 0;
  std::vector<SavedContainerState> containers;  // in the store's container order
  std::vector<ItemRecord> reserveItems;         // in reserve order

  bool IsEmpty() const { return containers.empty(); }

  void Serialize(engine::Archive& a) {
    a("reserveCapacity", reserveCapacity);
    a("containers", containers);
    a("reserveItems", reserveItems);
  }
  bool operator==(const SavedItemState&) const = default;
};

}  // namespace game
