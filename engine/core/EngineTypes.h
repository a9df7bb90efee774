#pragma once
// Registers the engine's own component and asset types by name, once per process.

namespace engine {

void RegisterEngineTypes();
// One per engine area, called by RegisterEngineTypes.
void RegisterCoreTypes();
void RegisterPhysicsTypes();
void RegisterAnimationTypes();
void RegisterRenderTypes();
void RegisterInputTypes();
void RegisterUiTypes();
void RegisterAddressablesTypes();
void RegisterAudioTypes();
void RegisterAnalyticsTypes();
void RegisterCinemachineTypes();
void RegisterPathfindingTypes();
void RegisterSteamTypes();
void RegisterBehaviorTypes();
void RegisterVideoTypes();
void RegisterFractureTypes();

}  // namespace engine
