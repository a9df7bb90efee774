/*
 * Keeps one slot's kind and amount and tells its keyed listeners when an item leaves or enters.
 * SetItem does both steps in order, and the prefab table lets the holder find the pickup for a
 * kind. The constructors start with a non-null amount, but SetItem may later store null.
 */
#include "world/items/InventorySlotModel.h"

#include <algorithm>

namespace game {

InventorySlotModel::InventorySlotModel(ItemKind kind) : kind_(kind), amount_(std::make_shared<ItemAmount>()) {}

InventorySlotModel::InventorySlotModel(std::vector<ItemPrefabEntry> prefabTable)
    : prefabTable_(std::move(prefabTable)), amount_(std::make_shared<ItemAmount>()) {}

InventorySlotModel::InventorySlotModel(const ItemRecord& record)
    : kind_(record.kind), amount_(std::make_shared<ItemAmount>(record.ToAmount())) {}

void InventorySlotModel::Raise(bool added, ItemKind kind, const std::shared_ptr<ItemAmount>& amount) const {
  if (handlers_.empty()) return;
  // A handler may change the subscriptions; notify the ones present at the raise.
  const auto snapshot = handlers_;
  // The record holds its own reference to the amount, so a handler that changes the slot does not
  // alter what later handlers receive.
  const InventorySlotChange change{added, kind, amount};
  for (const auto& entry : snapshot) entry.second(change);
}

void InventorySlotModel::SetItem(ItemKind kind, std::shared_ptr<ItemAmount> amount, bool notifyOld) {
  // Raised while the slot still holds the old item, so a listener that reads the slot sees what is
  // leaving.
  if (notifyOld) Raise(false, kind_, amount_);
  kind_ = kind;
  amount_ = std::move(amount);
  Raise(true, kind_, amount_);
}

void InventorySlotModel::NotifyRemoved() const { Raise(false, kind_, amount_); }
void InventorySlotModel::NotifyAdded() const { Raise(true, kind_, amount_); }

void InventorySlotModel::Subscribe(const void* key, Handler handler) {
  // Replacing a handler moves its key to the end of the notice order.
  Unsubscribe(key);
  handlers_.emplace_back(key, std::move(handler));
}

void InventorySlotModel::Unsubscribe(const void* key) {
  std::erase_if(handlers_, [key](const auto& entry) { return entry.first == key; });
}

const engine::AssetReference* InventorySlotModel::OwnPrefab() const {
  if (kind_ == ItemKind::None) return nullptr;
  return PrefabFor(kind_);
}

const engine::AssetReference* InventorySlotModel::PrefabFor(ItemKind kind) const {
  for (const auto& entry : prefabTable_)
    if (entry.kind == kind) return &entry.prefab;
  return nullptr;
}

}  // namespace game
