#pragma once
// The container and slot views the inventory store is built from; the user interface implements
// them. A view outlives the store built from it (both live with the level scene).
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/core/Archive.h"
#include "world/items/InventoryChange.h"
#include "world/items/InventorySlotChange.h"

namespace game {

// Which world pickup a dropped item of a kind spawns.
struct ItemPrefabEntry {
  ItemKind kind = ItemKind::None;
  engine::AssetReference prefab;

  void Serialize(engine::Archive& a) {
    a("kind", kind);
    a("prefab", prefab);
  }
};

class IItemSlotView {
 public:
  virtual ~IItemSlotView() = default;
  virtual const std::vector<ItemPrefabEntry>& PrefabTable() const = 0;
  virtual void OnSlotChanged(const InventorySlotChange& change) = 0;
};

class IItemContainerView {
 public:
  virtual ~IItemContainerView() = default;
  // The player's own row (else a team member's row).
  virtual bool IsPlayerRow() const = 0;
  virtual std::vector<IItemSlotView*> SlotViews() = 0;
  virtual void OnContainerChanged(const ContainerChange& change) = 0;
  // Member rows only.
  virtual void OnChanceMarkChanged(bool) {}
  virtual void OnSecondMarkChanged(bool) {}
  virtual void OnAmmoCountChanged(int) {}
};

// Where the level's container views are found (the user interface installs it).
class IItemContainerViewSource {
 public:
  virtual ~IItemContainerViewSource() = default;
  virtual std::vector<IItemContainerView*> ContainerViews() = 0;
};

}  // namespace game
