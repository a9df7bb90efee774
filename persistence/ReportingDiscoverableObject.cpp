/*
 * Lets the base class handle the discovery, then sends one analytics count without checking for
 * repeats.
 */
#include "persistence/ReportingDiscoverableObject.h"

#include <string>

#include "persistence/AnalyticsService.h"

namespace game {

void ReportingDiscoverableObject::MarkFound() {
  DiscoverableObject::MarkFound();
  AnalyticsService::TrackFlag(std::string(kCounterName), 1);
}

}  // namespace game
