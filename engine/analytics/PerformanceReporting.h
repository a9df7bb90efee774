#pragma once
// The engine's performance reporting switch (on by default, restored by a world reset). Thread-safe.

namespace engine {

class PerformanceReporting {
 public:
  static bool enabled();
  static void set_enabled(bool value);
};

}  // namespace engine
