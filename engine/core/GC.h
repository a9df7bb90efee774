#pragma once
// The managed heap's collector, as game code calls it. Nothing here is garbage collected: Collect only
// counts the requests, so tests and the transcript can see when a full collection was asked for.
#include <atomic>

namespace engine {

class GC {
 public:
  static void Collect() { count_.fetch_add(1, std::memory_order_relaxed); }
  static int CollectionCount(int generation = 0) {
    return generation >= 0 && generation <= 2 ? count_.load(std::memory_order_relaxed) : 0;
  }

 private:
  static inline std::atomic<int> count_{0};
};

}  // namespace engine
