/*
 * Gathers the subsystem's type registrations into one call and points the service lookups at the
 * singletons behind them. The registration groups run on the first call only, while the service
 * sources are set again on every call.
 */
#include "persistence/PersistenceTypes.h"

#include "core/GameServices.h"
#include "core/ServiceLocator.h"
#include "persistence/PrefsStore.h"
#include "persistence/AnalyticsService.h"
#include "persistence/UserSettingsStore.h"

namespace game {

void RegisterPersistenceTypes() {
  // The initialiser of a function-local static runs once even when threads race, so no group
  // registers its types twice.
  static const bool once = [] {
    RegisterStoreTypes();
    RegisterRecordTypes();
    RegisterSettingsTypes();
    RegisterAnalyticsTypes();
    RegisterStartupTypes();
    RegisterLeaderboardTypes();
    return true;
  }();
  (void)once;
  // Services that start-up and level code reach by id (installed at every call).
  ServiceLocator<SettingsService>::SetSource(&UserSettingsStore::Instance);
  ServiceLocator<ISaveStore>::SetSource(&PrefsStore::Instance);
  GameServices::Install(GameServiceId::Settings, [] { return static_cast<IGameService*>(UserSettingsStore::Instance()); });
  GameServices::SetSessionStarter([](int level) { AnalyticsService::StartSession(level); });
}

}  // namespace game
