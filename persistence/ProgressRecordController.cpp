#include "persistence/ProgressRecordController.h"

#include <string>

#include "engine/core/Debug.h"

namespace game {

namespace {
constexpr const char* kWho = "ProgressRecordController";
}

ProgressRecordController::ProgressRecordController(ISaveGameProvider* provider, PlayerServiceLookup playerService)
    : provider_(provider), playerService_(std::move(playerService)) {
  if (!provider_) engine::Debug::LogError(std::string(kWho) + ": the save-game provider is missing; progress will not be stored");
  RefreshData();
  current_ = LatestCopy();
}

void ProgressRecordController::RefreshData() {
  std::shared_ptr<SaveGameData> fromProvider = provider_ ? provider_->GetData() : nullptr;
  if (fromProvider) {
    data_ = std::move(fromProvider);
  } else if (!data_) {
    if (provider_) engine::Debug::LogError(std::string(kWho) + ": the provider has no save game; using a new game");
    data_ = std::make_shared<SaveGameData>(SaveGameData::NewGame());
  }
}

std::shared_ptr<LevelProgressRecord> ProgressRecordController::LatestCopy() {
  if (data_->Records.empty()) {
    engine::Debug::LogError(std::string(kWho) + ": the save game holds no level record; adding the new-game record");
    data_->AddOrReplace(SaveGameData::NewGame().Records.front());
  }
  std::shared_ptr<LevelProgressRecord> latest = data_->GetLatest();
  return latest ? latest : std::make_shared<LevelProgressRecord>(static_cast<int>(ProgressCounters::kFirstThreshold));
}

void ProgressRecordController::UndoLast() {
  RefreshData();
  // The working record is never stored, so nothing leaves the history: a restart only drops what
  // the level added to the working record.
  current_ = LatestCopy();
  Save();
}

void ProgressRecordController::CommitLevel() {
  PlayerService* players = playerService_ ? playerService_() : nullptr;
  if (!players) {
    engine::Debug::LogError(std::string(kWho) + ".CommitLevel: PlayerService is missing; the level is not committed");
    return;
  }
  RefreshData();
  auto next = std::make_shared<LevelProgressRecord>(*current_);
  next->Level += 1;
  next->Inventory = players->Snapshot();
  data_->AddOrReplace(next);
  current_ = std::make_shared<LevelProgressRecord>(*next);
  Save();
}

void ProgressRecordController::Save() {
  if (!provider_) {
    engine::Debug::LogError(std::string(kWho) + ".Save: the save-game provider is missing; nothing is stored");
    return;
  }
  provider_->Save();
}

void ProgressRecordController::Reset() {
  if (provider_) provider_->Reset();
  else data_ = std::make_shared<SaveGameData>(SaveGameData::NewGame());
  RefreshData();
  current_ = LatestCopy();
}

}  // namespace game
