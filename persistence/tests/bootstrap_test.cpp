// The progress hub's start-up: the save game loaded, the controller and the upgrade records made,
// the leaderboard initialised; and the hub's lookups.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/steam/SteamUserStats.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IExperienceService.h"
#include "persistence/IScoreService.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/SteamLeaderboardService.h"
#include "record_fixture.h"
#include "world/shop/UpgradeCatalog.h"

using namespace game;
using namespace game::record_test;
using engine::LogType;

namespace {

// Starts the progress hub over a prepared save and checks what it hands out before and after its
// start steps. SetUp stores a three-level history and one upgrade record, installs the catalog
// source, and only then asks the Singleton for the hub, so the start steps find their data in
// place. Those steps have not run when SetUp ends; a test lets them run by stepping the first
// frame.
class Bootstrap : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    store->Save(SaveKey::SaveGame, LongHistory(3));
    UpgradeRecordList list;
    // The stored entry has a default definition, so a value of 25 seen after the start can only
    // come from the catalog's node with the same key.
    list.Add({"dmg.1", UpgradeDefinition{}});
    store->Save(SaveKey::UpgradeRecords, list);
    store->Flush();
    catalog = engine::ScriptableObject::CreateInstance<UpgradeCatalog>();
    // The upgrade sync is expected to carry this number over into the stored list as its
    // CatalogRevision.
    catalog->count = 4;
    UpgradeDefinition damage;
    damage.cost = 3;
    damage.value = 25.f;
    catalog->nodes = {{"dmg.1", "Damage", damage}};
    AppBootstrap::SetCatalogSource([this]() -> const UpgradeCatalog* { return catalog; });
    // Any rate but 60 would do: the start steps must be seen to change it to 60.
    engine::Application::set_targetFrameRate(30);
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    ASSERT_NE(hub, nullptr);
  }
  UpgradeCatalog* catalog = nullptr;
  PlayerProgressService* hub = nullptr;
};

TEST_F(Bootstrap, NothingIsHandedOutBeforeTheStartSteps) {
  EXPECT_EQ(hub->Get<IProgressService>(), nullptr);
  EXPECT_EQ(hub->Upgrades(), nullptr);
  EXPECT_EQ(hub->PlayMode(), 0);
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));
}

TEST_F(Bootstrap, StartLoadsTheSaveGameMakesTheControllerSyncsUpgradesAndInitialisesTheLeaderboard) {
  world.Frames(1);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);

  IProgressService* progress = hub->Get<IProgressService>();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->Level(), 3);
  EXPECT_EQ(progress->CurrentRecord().Score, 3 * 12345);
  IScoreService* score = hub->Get<IScoreService>();
  IExperienceService* experience = hub->Get<IExperienceService>();
  ASSERT_NE(score, nullptr);
  ASSERT_NE(experience, nullptr);
  // Score and progress are two interfaces of one controller object, so the cross-cast has to lead
  // back to the same pointer.
  EXPECT_EQ(dynamic_cast<IProgressService*>(score), progress);
  EXPECT_EQ(score->Score(), 3 * 12345);
  EXPECT_EQ(experience->PlayerLevel(), 3u);

  IUpgradeRecords* upgrades = hub->Upgrades();
  ASSERT_NE(upgrades, nullptr);
  ASSERT_EQ(upgrades->Entries().size(), 1u);
  EXPECT_EQ(upgrades->Entries()[0].Data.value, 25.f);
  EXPECT_EQ(static_cast<AppBootstrap*>(hub)->upgradeRecords()->List().CatalogRevision, 4);

  auto* leaderboard = static_cast<LeaderboardServiceHost*>(Singleton<LeaderboardServiceHost, LeaderboardService>::Instance());
  ASSERT_NE(leaderboard, nullptr);
  EXPECT_TRUE(leaderboard->initialized());
  EXPECT_NE(dynamic_cast<SteamLeaderboardService*>(leaderboard->backend()), nullptr);
  // The first frame only starts the board search; readiness comes when that search has finished,
  // some frames later.
  world.Frames(2);
  EXPECT_TRUE(leaderboard->IsReady());

  score->AddScore(5);  // the controller uploads through the same service
  world.Frames(2);
  EXPECT_EQ(engine::SteamUserStats::GetLeaderboardEntryCount(
                static_cast<SteamLeaderboardService*>(leaderboard->backend())->LeaderboardHandle),
            1);
}

TEST_F(Bootstrap, AnInterfaceTheControllerLacksIsAnError) {
  world.Frames(1);
  // The frame before this matters: until the start steps have run, a null service is no error, as
  // the first test shows.
  EXPECT_EQ(hub->Get<LeaderboardService>(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "PlayerProgressService.Get"));
}

TEST_F(Bootstrap, ThePlayModeIsAPlainField) {
  hub->set_PlayMode(1);
  EXPECT_EQ(hub->PlayMode(), 1);
  // The mode was set before the start steps, and they must not reset it.
  world.Frames(1);
  EXPECT_EQ(hub->PlayMode(), 1);
}

}  // namespace
