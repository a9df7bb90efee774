#pragma once
// The inventory's reserve: a capacity-limited list of items beside the slots.
#include <functional>
#include <optional>
#include <vector>

#include "world/items/ItemRecord.h"

namespace game {

class IItemReserve {
 public:
  virtual ~IItemReserve() = default;
  // False when the reserve holds capacity items or more.
  virtual bool TryAdd(const ItemRecord& record) = 0;
  virtual bool Contains(ItemKind kind) const = 0;
  // The first item of the kind, taken out; none when there is none.
  virtual std::optional<ItemRecord> Remove(ItemKind kind) = 0;
  virtual std::vector<ItemRecord> ToList() const = 0;
  // The first item satisfying the test whose kind is not ReserveKept, taken out.
  virtual std::optional<ItemRecord> TakeFirst(const std::function<bool(const ItemRecord&)>& test) = 0;
  // Appended without the capacity test and without notices.
  virtual void AddRange(const std::vector<ItemRecord>& records) = 0;
  virtual std::optional<ItemRecord> TakeReserveKept() = 0;
  // Only ever grows.
  virtual void RaiseCapacity(int capacity) = 0;
  virtual int Capacity() const = 0;
  virtual bool HasCapacity() const = 0;
  virtual int Count(ItemKind kind) const = 0;
};

}  // namespace game
