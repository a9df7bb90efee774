/*
 * Keeps three independent atomic flags in one function-local static and exposes them through
 * static accessors. The first access also registers the World reset hook that turns them back on,
 * so it is in place before an accessor can change a flag.
 */
#include "engine/analytics/Analytics.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {
namespace {

struct SwitchState {
  std::atomic<bool> initialized{true};
  std::atomic<bool> enabled{true};
  std::atomic<bool> deviceStats{true};
};

SwitchState& State() {
  static SwitchState s;
  // The initialiser of a local static runs once, so repeated calls do not add further hooks.
  static const bool installed = [] {
    World::OnReset([] {
      s.initialized.store(true);
      s.enabled.store(true);
      s.deviceStats.store(true);
    });
    return true;
  }();
  (void)installed;
  return s;
}

}  // namespace

bool Analytics::IsInitialized() { return State().initialized.load(); }
bool Analytics::enabled() { return State().enabled.load(); }
void Analytics::set_enabled(bool value) { State().enabled.store(value); }
bool Analytics::deviceStatsEnabled() { return State().deviceStats.load(); }
void Analytics::set_deviceStatsEnabled(bool value) { State().deviceStats.store(value); }
void Analytics::SetInitializedForTest(bool initialized) { State().initialized.store(initialized); }

}  // namespace engine
