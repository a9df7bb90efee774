#pragma once
// Registers the core subsystem's component and asset types and its load hooks.

namespace game {

void RegisterCoreTypes();
// Groups of the core subsystem, each defined beside its classes.
void RegisterServiceTypes();
void RegisterHubTypes();
void RegisterLevelTypes();
void RegisterSpawnTypes();
void RegisterCollectionTypes();
void RegisterPoolTypes();
void RegisterRosterTypes();
void RegisterLoaderTypes();
void RegisterUtilityTypes();

}  // namespace game
