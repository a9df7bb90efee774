/*
 * Builds the progress objects in order of dependence: the save game on the store, the controller
 * on the save game, then the upgrade records and the leaderboard. A missing store ends Start
 * early, so the controller and upgrade records stay null and the leaderboard is not initialised.
 */
#include "persistence/AppBootstrap.h"

#include <fmt/format.h>

#include <utility>

#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/PrefsStore.h"
#include "world/items/PlayerService.h"

namespace game {

// The reset hook is registered once, on first use, and empties the source so that an override does
// not reach the next run.
UpgradeRecordStore::CatalogSource& AppBootstrap::catalogSource() {
  static UpgradeRecordStore::CatalogSource source;
  static const bool armed = [] {
    engine::World::OnReset([] { catalogSource() = nullptr; });
    return true;
  }();
  (void)armed;
  return source;
}

// Has to come before Start, which reads the source once.
void AppBootstrap::SetCatalogSource(UpgradeRecordStore::CatalogSource source) { catalogSource() = std::move(source); }

void AppBootstrap::Start() {
  engine::Application::set_targetFrameRate(kTargetFrameRate);

  ISaveStore* store = Singleton<PrefsStore, ISaveStore>::Instance();
  if (!store) {
    engine::Debug::LogError("AppBootstrap.Start: the save store is missing; no progress is loaded");
    return;
  }
  saveGame_ = std::make_unique<SaveGameStore>(store);
  const bool stored = store->GetString(SaveKey::SaveGame).has_value();
  saveGame_->Load();
  if (auto data = SaveGameStore::Current(); data && !data->Records.empty()) {
    const auto& last = data->Records.back();
    engine::Debug::Log(fmt::format("progress: {} ({} level records, last level {}, score {})",
                                   stored ? "save game loaded" : "no save game yet, a new game", data->Records.size(),
                                   last ? last->Level : 0, last ? last->Score : 0));
  }

  // The controller gets a raw pointer to the save game; saveGame_ is declared earlier in the class
  // and so is destroyed after it. The player service is looked up on each call of the lambda, so
  // it need not exist yet.
  controller_ = std::make_unique<ProgressRecordController>(saveGame_.get(),
                                                           [] { return ServiceLocator<PlayerService>::Get(); });

  UpgradeRecordStore::CatalogSource catalog = catalogSource();
  if (!catalog) catalog = UpgradeRecordStore::ResourceCatalog();
  upgrades_ = std::make_unique<UpgradeRecordStore>(store, std::move(catalog));  // loads, then synchronises

  LeaderboardService* leaderboard = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance();
  if (!leaderboard) {
    engine::Debug::LogError("AppBootstrap.Start: the leaderboard service is missing; it is not initialised");
    return;
  }
  leaderboard->Initialize();
}

}  // namespace game
