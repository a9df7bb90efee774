/*
 * Registers the main-thread dispatcher's component type under its name and hooks its EnsureCreated
 * into the phase before a scene loads.
 */
#include "core/CoreTypes.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

void RegisterServiceTypes() {
  engine::TypeRegistry::Register<MainThreadDispatcher>("MainThreadDispatcher");
  engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::BeforeSceneLoad,
                                      "MainThreadDispatcher.EnsureCreated", &MainThreadDispatcher::EnsureCreated);
}

}  // namespace game
