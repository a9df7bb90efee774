#pragma once
// Where core code learns the active input device kind once the scene's input holder is up. The input
// layer installs its source when it registers its types:
//   DeviceKindAccess::SetSource(&CurrentDeviceKindAsync);
// The source waits for the holder and answers its tracker's current kind, or -1 when the level ended
// first. Without a source nobody can answer, which callers treat as a missing holder.
#include <atomic>

#include "engine/core/Task.h"

namespace game {

class DeviceKindAccess {
 public:
  using Source = engine::Task<int> (*)(engine::CancellationToken token);

  DeviceKindAccess() = delete;

  // Null uninstalls.
  static void SetSource(Source source) { source_.store(source, std::memory_order_release); }
  static Source source() { return source_.load(std::memory_order_acquire); }

 private:
  static inline std::atomic<Source> source_{nullptr};
};

}  // namespace game
