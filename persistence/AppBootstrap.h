#pragma once
// The service behind PlayerProgressService, created on its first request: when it starts it sets
// the frame rate to 60, loads the save game, creates the progress controller and the upgrade
// records (synchronised with the upgrade catalog) and initialises the leaderboard service.
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "persistence/PlayerProgressService.h"
#include "persistence/ProgressRecordController.h"
#include "persistence/SaveGameStore.h"
#include "persistence/UpgradeRecordStore.h"

namespace game {

class AppBootstrap : public Singleton<AppBootstrap, PlayerProgressService>, public PlayerProgressService {
 public:
  static constexpr int kTargetFrameRate = 60;

  // The catalog the records are synchronised with; the upgrade catalog's resource path by default.
  static void SetCatalogSource(UpgradeRecordStore::CatalogSource source);

  void Start() override;

  IUpgradeRecords* Upgrades() override { return upgrades_.get(); }
  int PlayMode() const override { return playMode_; }
  void set_PlayMode(int mode) override { playMode_ = mode; }

  ProgressRecordController* controller() { return controller_.get(); }
  UpgradeRecordStore* upgradeRecords() { return upgrades_.get(); }

 protected:
  IProgressService* ProgressController() override { return controller_.get(); }

 private:
  static UpgradeRecordStore::CatalogSource& catalogSource();

  int playMode_ = 0;
  std::unique_ptr<SaveGameStore> saveGame_;
  std::unique_ptr<ProgressRecordController> controller_;
  std::unique_ptr<UpgradeRecordStore> upgrades_;
};

}  // namespace game
