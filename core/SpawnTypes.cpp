/*
 * Registers the AddressableSelfRelease component type under its name and hooks the runtime root
 * object's Ensure into the phase after a scene loads.
 */
#include "core/AddressableSelfRelease.h"
#include "core/CoreTypes.h"
#include "core/RuntimeRootObject.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterSpawnTypes() {
  engine::TypeRegistry::Register<AddressableSelfRelease>("AddressableSelfRelease");
  engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad, "RuntimeRootObject.Ensure",
                                      &RuntimeRootObject::Ensure);
}

}  // namespace game
