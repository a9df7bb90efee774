/*
 * Hooks analytics into the engine: start-up after the first scene loads, state reset with the
 * world, and the switches behind the service locator. The static initialiser runs once, so
 * repeated calls register nothing twice.
 */
#include "core/AnalyticsSwitches.h"
#include "core/ServiceLocator.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/World.h"
#include "persistence/AnalyticsService.h"
#include "persistence/PersistenceTypes.h"

namespace game {

void RegisterAnalyticsTypes() {
  static const bool once = [] {
    engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad,
                                        "AnalyticsService.InitializeAsync", &AnalyticsService::RunStartup);
    engine::World::OnReset(&AnalyticsService::ResetState);
    ServiceLocator<AnalyticsSwitches>::SetSource(&AnalyticsService::SwitchesService);
    return true;
  }();
  (void)once;
}

}  // namespace game
