/*
 * Creates the shared timer registry on its first use.
 */
#include "persistence/AnalyticsTracker.h"

namespace game {

AnalyticsTimerRegistry& AnalyticsTracker::Registry() {
  static AnalyticsTimerRegistry registry;
  return registry;
}

}  // namespace game
