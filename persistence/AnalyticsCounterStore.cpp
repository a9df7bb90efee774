/*
 * Counts named events in one table shared by all instances, held as entries in first-use order
 * plus an index from name to position, so constructing another store also empties the counts seen
 * through existing ones.
 */
#include "persistence/AnalyticsCounterStore.h"

#include <limits>

namespace game {

AnalyticsCounterStore::Table& AnalyticsCounterStore::Shared() {
  static Table table;
  return table;
}

AnalyticsCounterStore::AnalyticsCounterStore() { ResetShared(); }

void AnalyticsCounterStore::ResetShared() { Shared() = Table{}; }

void AnalyticsCounterStore::Increment(const std::string& name, int resetOnRetry) {
  Table& t = Shared();
  // A new name is indexed at the current entry count, which is where the append below puts it.
  // Only that first call sets resetOnRetry.
  auto [it, added] = t.index.try_emplace(name, t.entries.size());
  if (added) t.entries.emplace_back(name, AnalyticsCounter{0, resetOnRetry});
  int& count = t.entries[it->second].second.Count;
  // Stops at the largest int, since signed overflow is undefined.
  if (count < std::numeric_limits<int>::max()) ++count;
}

std::vector<std::string> AnalyticsCounterStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(Shared().entries.size());
  for (const auto& [name, _] : Shared().entries) keys.push_back(name);
  return keys;
}

int AnalyticsCounterStore::GetCount(const std::string& name) const {
  const Table& t = Shared();
  auto it = t.index.find(name);
  return it == t.index.end() ? 0 : t.entries[it->second].second.Count;
}

void AnalyticsCounterStore::Clear() { ResetShared(); }

void AnalyticsCounterStore::ResetRetryCounters() {
  // The entry itself stays, so Keys still lists a counter that was reset.
  for (auto& [_, counter] : Shared().entries)
    if (counter.ResetOnRetry != 0) counter.Count = 0;
}

}  // namespace game
