#include "persistence/PersistenceTypes.h"

namespace game {

void RegisterPersistenceTypes() {
  static const bool once = [] {
    RegisterStoreTypes();
    RegisterRecordTypes();
    RegisterSettingsTypes();
    return true;
  }();
  (void)once;
}

}  // namespace game
