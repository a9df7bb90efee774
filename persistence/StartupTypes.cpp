// Registers the menu side's start-up component, and (for the application, once every library is
// registered) the application-load hooks of start-up.
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/TypeRegistry.h"
#include "persistence/AppRuntimeSettings.h"
#include "persistence/PersistenceTypes.h"

namespace game {

void RegisterStartupTypes() { engine::TypeRegistry::Register<AppRuntimeSettings>("AppRuntimeSettings"); }

void RegisterStartupHooks() {
  engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::BeforeSceneLoad,
                                      "AppRuntimeSettings.OnApplicationLoad", &AppRuntimeSettings::OnApplicationLoad);
  engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad,
                                      "ServiceCallbackBinder.InitializeAudioServices",
                                      &ServiceCallbackBinder::InitializeAudioServices);
  engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad,
                                      "AppRuntimeSettings.InitializeAppServices",
                                      &AppRuntimeSettings::InitializeAppServicesAtLoad);
}

}  // namespace game
