#pragma once
// The engine's own analytics service switches. Headless: nothing is collected, the switches only
// hold their state. Defaults as the engine ships them: initialised, collecting, device stats on.
// A world reset (a new application run) restores the defaults. Thread-safe.

namespace engine {

class Analytics {
 public:
  static bool IsInitialized();
  static bool enabled();
  static void set_enabled(bool value);
  static bool deviceStatsEnabled();
  static void set_deviceStatsEnabled(bool value);

  // Tests: the service failed to come up (or came up again).
  static void SetInitializedForTest(bool initialized);
};

}  // namespace engine
