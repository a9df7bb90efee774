/*
 * Holds one atomic flag, on at the start, behind a getter and a setter. The first access registers
 * a single World reset hook that switches it on again.
 */
#include "engine/analytics/PerformanceReporting.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {
namespace {

std::atomic<bool>& Enabled() {
  static std::atomic<bool> enabled{true};
  static const bool installed = [] {
    World::OnReset([] { enabled.store(true); });
    return true;
  }();
  (void)installed;
  return enabled;
}

}  // namespace

bool PerformanceReporting::enabled() { return Enabled().load(); }
void PerformanceReporting::set_enabled(bool value) { Enabled().store(value); }

}  // namespace engine
