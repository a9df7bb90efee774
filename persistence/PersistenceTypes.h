#pragma once
// Registers the persistence subsystem's component and asset types and its load hooks.

namespace game {

void RegisterPersistenceTypes();
// Groups of the persistence subsystem, each defined beside its classes.
void RegisterStoreTypes();
void RegisterRecordTypes();
void RegisterSettingsTypes();
void RegisterAnalyticsTypes();
void RegisterStartupTypes();
// The start-up load hooks: they reach services of every library, so the application installs them.
void RegisterStartupHooks();
void RegisterLeaderboardTypes();

}  // namespace game
