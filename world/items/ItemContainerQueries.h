/*
 * Holds the reserve's items and its limit, which binds single adds but not bulk loads.
 */
#pragma once
// The reserve of the inventory store. Adds and takes raise GameEvents.InventoryItemChanged, a
// capacity rise GameEvents.InventoryChanged.
#include "world/items/IItemReserve.h"

namespace game {

class ItemContainerQueries final : public IItemReserve {
 public:
  bool TryAdd(const ItemRecord& record) override;
  bool Contains(ItemKind kind) const override;
  std::optional<ItemRecord> Remove(ItemKind kind) override;
  // A copy, so changing the result leaves the reserve as it was.
  std::vector<ItemRecord> ToList() const override { return items_; }
  std::optional<ItemRecord> TakeFirst(const std::function<bool(const ItemRecord&)>& test) override;
  void AddRange(const std::vector<ItemRecord>& records) override;
  // TakeFirst skips this kind, so it has to be taken by name.
  std::optional<ItemRecord> TakeReserveKept() override { return Remove(ItemKind::ReserveKept); }
  void RaiseCapacity(int capacity) override;
  int Capacity() const override { return capacity_; }
  bool HasCapacity() const override { return capacity_ > 0; }
  int Count(ItemKind kind) const override;

 private:
  // At zero TryAdd refuses every item until RaiseCapacity is called.
  int capacity_ = 0;
  std::vector<ItemRecord> items_;
};

}  // namespace game
