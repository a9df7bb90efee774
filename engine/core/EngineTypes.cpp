/*
 * Fills the type registry with the engine's types, area by area, core types first.
 * RegisterEngineTypes can be called repeatedly and does the work once.
 */
#include "engine/core/EngineTypes.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterCoreTypes() {
  TypeRegistry::Register<Transform>("Transform");
  TypeRegistry::Register<TextAsset>("TextAsset");
  TypeRegistry::Register<ScriptableObject>("ScriptableObject");
  TypeRegistry::Register<RenderPipelineAsset>("RenderPipelineAsset");
}

void RegisterEngineTypes() {
  // The static's initialiser is the guard: concurrent first callers wait until it finishes. Had a
  // step thrown, the next call would run the whole list again.
  static const bool once = [] {
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterRenderTypes();
    RegisterInputTypes();
    RegisterUiTypes();
    RegisterAddressablesTypes();
    RegisterAudioTypes();
    RegisterAnalyticsTypes();
    RegisterCinemachineTypes();
    RegisterPathfindingTypes();
    RegisterSteamTypes();
    RegisterBehaviorTypes();
    RegisterVideoTypes();
    RegisterFractureTypes();
    return true;
  }();
  (void)once;
}

}  // namespace engine
