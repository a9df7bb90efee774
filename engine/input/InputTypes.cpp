// Registers the input layer's types and the ".inputactions" asset loader.
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"

namespace engine {

// Ties the names "PlayerInput" and "InputActionAsset" to their C++ types, then hooks up the asset
// loader.
void RegisterInputTypes() {
  TypeRegistry::Register<PlayerInput>("PlayerInput");
  TypeRegistry::Register<InputActionAsset>("InputActionAsset");
  AssetDatabase::RegisterLoader(
      ".inputactions",
      [](const std::string& path, const std::string& text) -> std::unique_ptr<Object> {
        // The text comes first here and the path second, the reverse of the lambda's own
        // parameters.
        return InputActionAsset::LoadFromJson(text, path);
      },
      typeid(InputActionAsset));
}

}  // namespace engine
