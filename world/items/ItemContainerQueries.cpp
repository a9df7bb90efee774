/*
 * Keeps the reserve as a flat list in order of arrival, where the same kind may appear several
 * times. Lookups go from the front, so the oldest match leaves first. Events go out after the list
 * has changed, so handlers see the new state.
 */
#include "world/items/ItemContainerQueries.h"

#include <algorithm>

#include "core/GameEvents.h"

namespace game {

namespace {
void RaiseItemChanged(bool added, ItemKind kind) {
  GameEvents::InventoryItemChanged.Raise(added ? 1 : 0, static_cast<int>(kind));
}
}  // namespace

bool ItemContainerQueries::TryAdd(const ItemRecord& record) {
  // At or over capacity: a restored reserve may already hold more than its capacity.
  if (static_cast<int64_t>(items_.size()) >= capacity_) return false;
  items_.push_back(record);
  RaiseItemChanged(true, record.kind);
  return true;
}

bool ItemContainerQueries::Contains(ItemKind kind) const {
  return std::any_of(items_.begin(), items_.end(), [kind](const ItemRecord& r) { return r.kind == kind; });
}

std::optional<ItemRecord> ItemContainerQueries::Remove(ItemKind kind) {
  auto it = std::find_if(items_.begin(), items_.end(), [kind](const ItemRecord& r) { return r.kind == kind; });
  if (it == items_.end()) return std::nullopt;
  // Copied first, because erase invalidates the iterator.
  ItemRecord taken = *it;
  items_.erase(it);
  RaiseItemChanged(false, kind);
  return taken;
}

std::optional<ItemRecord> ItemContainerQueries::TakeFirst(const std::function<bool(const ItemRecord&)>& test) {
  // ReserveKept is passed over before the test runs: with ReserveKept, Key in the list, a test
  // that accepts everything takes Key.
  auto it = std::find_if(items_.begin(), items_.end(),
                         [&test](const ItemRecord& r) { return r.kind != ItemKind::ReserveKept && test(r); });
  if (it == items_.end()) return std::nullopt;
  ItemRecord taken = *it;
  items_.erase(it);
  RaiseItemChanged(false, taken.kind);
  return taken;
}

// Neither checks capacity nor raises an event, unlike TryAdd.
void ItemContainerQueries::AddRange(const std::vector<ItemRecord>& records) {
  items_.insert(items_.end(), records.begin(), records.end());
}

void ItemContainerQueries::RaiseCapacity(int capacity) {
  // Capacity never shrinks: at 3, a call with 2 or 3 changes nothing and stays silent.
  if (capacity_ >= capacity) return;
  capacity_ = capacity;
  GameEvents::InventoryChanged.Raise();
}

int ItemContainerQueries::Count(ItemKind kind) const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [kind](const ItemRecord& r) { return r.kind == kind; }));
}

}  // namespace game
