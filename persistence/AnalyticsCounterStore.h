#pragma once
// Named counters of the current level. Every store works on one shared table; constructing a
// store renews that table (the old counts are gone). Main thread only.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

struct AnalyticsCounter {
  int Count = 0;
  int ResetOnRetry = 0;  // 0 or 1, fixed when the counter is first created
};

class AnalyticsCounterStore {
 public:
  AnalyticsCounterStore();

  // Creates the counter (with the flag) on first use, then counts one; saturates at the int maximum.
  void Increment(const std::string& name, int resetOnRetry);
  // In the order the counters were first created.
  std::vector<std::string> Keys() const;
  // 0 for a name without a counter.
  int GetCount(const std::string& name) const;
  void Clear();
  // Zeroes every counter whose flag is not 0; the others keep their counts.
  void ResetRetryCounters();

  // The shared table emptied (a new application run).
  static void ResetShared();

 private:
  struct Table {
    std::vector<std::pair<std::string, AnalyticsCounter>> entries;
    std::unordered_map<std::string, size_t> index;
  };
  static Table& Shared();
};

}  // namespace game
