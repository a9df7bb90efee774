#include "persistence/PersistenceTypes.h"

namespace game {

void RegisterPersistenceTypes() {
  static const bool once = [] {
    RegisterStoreTypes();
    RegisterRecordTypes();
    RegisterSettingsTypes();
    RegisterAnalyticsTypes();
    return true;
  }();
  (void)once;
}

}  // namespace game
