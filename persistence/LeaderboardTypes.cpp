/*
 * Makes the leaderboard, progress and discoverable types known to the engine by name, then wires
 * up two service lookups, one for the leaderboard and one for the score. Both lookups are given as
 * functions, so registration itself asks for no instance; the host or the progress service is
 * fetched when the function runs.
 */
#include "core/GameServices.h"
#include "core/IScoreService.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "persistence/AppBootstrap.h"
#include "persistence/DiscoverableObject.h"
#include "persistence/DiscoverablesRegistry.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/ProgressGatedObject.h"
#include "persistence/ReportingDiscoverableObject.h"

namespace game {

// The leaderboard, the progress hub and the progress-reading level objects.
void RegisterLeaderboardTypes() {
  engine::TypeRegistry::Register<LeaderboardServiceHost>("LeaderboardServiceHost");
  engine::TypeRegistry::Register<AppBootstrap>("AppBootstrap");
  engine::TypeRegistry::Register<DiscoverablesRegistry>("DiscoverablesRegistry");
  engine::TypeRegistry::Register<DiscoverableObject>("DiscoverableObject");
  engine::TypeRegistry::Register<ReportingDiscoverableObject>("ReportingDiscoverableObject");
  engine::TypeRegistry::Register<ProgressGatedObject>("ProgressGatedObject");
  // Installed at every call.
  GameServices::Install(GameServiceId::Leaderboard,
                        [] { return static_cast<IGameService*>(LeaderboardServiceHost::Instance()); });
  // The score interface is obtained through the progress service; while there is none, the source
  // gives null.
  ServiceLocator<IScoreService>::SetSource([]() -> IScoreService* {
    PlayerProgressService* progress = AppBootstrap::Instance();
    return progress ? progress->Get<IScoreService>() : nullptr;
  });
}

}  // namespace game
