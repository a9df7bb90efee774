/*
 * Runs each group's registration once per process: the static local's initializer is thread-safe,
 * and later calls skip it.
 */
#include "core/CoreTypes.h"

namespace game {

void RegisterCoreTypes() {
  static const bool once = [] {
    RegisterServiceTypes();
    RegisterHubTypes();
    RegisterLevelTypes();
    RegisterSpawnTypes();
    RegisterCollectionTypes();
    RegisterPoolTypes();
    RegisterRosterTypes();
    RegisterLoaderTypes();
    RegisterUtilityTypes();
    return true;
  }();
  (void)once;
}

}  // namespace game
