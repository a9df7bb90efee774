#pragma once
// One inventory slot: a kind and its amount, observed by the slot view and the owner. Listeners
// are keyed: subscribing a key again replaces its handler, so a handler is never added twice.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "world/items/IItemContainerView.h"
#include "world/items/InventorySlotChange.h"
#include "world/items/ItemRecord.h"

namespace game {

class InventorySlotModel {
 public:
  using Handler = std::function<void(const InventorySlotChange&)>;

  explicit InventorySlotModel(ItemKind kind = ItemKind::None);
  explicit InventorySlotModel(std::vector<ItemPrefabEntry> prefabTable);
  explicit InventorySlotModel(const ItemRecord& record);

  ItemKind kind() const { return kind_; }
  // Null after an item was set without an amount.
  const std::shared_ptr<ItemAmount>& amount() const { return amount_; }
  // The amount's max, 0 without an amount.
  int32_t AmountMax() const { return amount_ ? amount_->max : 0; }

  // notifyOld: the leaving item is reported first. Each notice goes only to listeners present.
  void SetItem(ItemKind kind, std::shared_ptr<ItemAmount> amount, bool notifyOld);
  void NotifyRemoved() const;
  void NotifyAdded() const;

  void Subscribe(const void* key, Handler handler);
  void Unsubscribe(const void* key);
  void UnsubscribeAll() { handlers_.clear(); }
  size_t listenerCount() const { return handlers_.size(); }

  // None for an empty slot; else the table's prefab of the held kind (none without an entry).
  const engine::AssetReference* OwnPrefab() const;
  const engine::AssetReference* PrefabFor(ItemKind kind) const;

 private:
  void Raise(bool added, ItemKind kind, const std::shared_ptr<ItemAmount>& amount) const;

  std::vector<std::pair<const void*, Handler>> handlers_;
  std::vector<ItemPrefabEntry> prefabTable_;
  ItemKind kind_ = ItemKind::None;
  std::shared_ptr<ItemAmount> amount_;
};

}  // namespace game
