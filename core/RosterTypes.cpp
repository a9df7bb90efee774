/*
 * Enters a group of types in the engine's type registry, each under a string equal to its class
 * name, through one function that has to run before those names are looked up.
 */
#include "core/AnalyticsConsentToggle.h"
#include "core/AsyncServiceBinder.h"
#include "core/BackgroundServicePoller.h"
#include "core/CoreTypes.h"
#include "core/EnableOnHubEvent.h"
#include "core/QuestFailureResponder.h"
#include "core/SpawnMonstersOnLevel.h"
#include "core/SpawnMonstersOnLevelSettings.h"
#include "core/SubMenuArmer.h"
#include "core/TransformListenerRegistry.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// The names are separate literals, so renaming a class leaves its string as it was. A new type
// needs its header included above and a line here.
void RegisterRosterTypes() {
  engine::TypeRegistry::Register<SpawnMonstersOnLevelSettings>("SpawnMonstersOnLevelSettings");
  engine::TypeRegistry::Register<SpawnMonstersOnLevel>("SpawnMonstersOnLevel");
  engine::TypeRegistry::Register<BackgroundServicePoller>("BackgroundServicePoller");
  engine::TypeRegistry::Register<QuestFailureResponder>("QuestFailureResponder");
  engine::TypeRegistry::Register<EnableOnHubEvent>("EnableOnHubEvent");
  engine::TypeRegistry::Register<AsyncServiceBinder>("AsyncServiceBinder");
  engine::TypeRegistry::Register<SubMenuArmer>("SubMenuArmer");
  engine::TypeRegistry::Register<AnalyticsConsentToggle>("AnalyticsConsentToggle");
  engine::TypeRegistry::Register<TransformListenerRegistry>("TransformListenerRegistry");
}

}  // namespace game
