#include "persistence/PersistenceTypes.h"

namespace game {

void RegisterPersistenceTypes() {
  static const bool once = [] {
    RegisterStoreTypes();
    RegisterRecordTypes();
    RegisterSettingsTypes();
    RegisterAnalyticsTypes();
    RegisterLeaderboardTypes();
    return true;
  }();
  (void)once;
}

}  // namespace game
