// Registers the scene loader and the level's target and character registries, and installs the
// target registry as a service.
#include "core/CharacterRegistry.h"
#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "core/SceneLoader.h"
#include "core/TargetRegistryService.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterLoaderTypes() {
  engine::TypeRegistry::Register<SceneLoader>("SceneLoader");
  engine::TypeRegistry::Register<DictionaryCacheComponent>("DictionaryCacheComponent");
  engine::TypeRegistry::Register<CharacterRegistry>("CharacterRegistry");
  GameServices::Install(GameServiceId::TargetRegistry, [] {
    return static_cast<IGameService*>(Singleton<DictionaryCacheComponent, TargetRegistryService>::Instance());
  });
}

}  // namespace game
