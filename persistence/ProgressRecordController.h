#pragma once
// The run-time owner of the player's progress: the save-game history and a working record, a copy
// of the latest stored record that the running level changes. The working record is never a
// stored object, so nothing done to it during a level rewrites the history; only CommitLevel adds
// to the history.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "persistence/IProgressService.h"
#include "persistence/ISaveGameProvider.h"
#include "persistence/ProgressCounters.h"
#include "persistence/SaveGameData.h"
#include "world/items/PlayerService.h"

namespace game {

class ProgressRecordController : public IProgressService {
 public:
  // Finds the level's PlayerService at commit time (null when there is none).
  using PlayerServiceLookup = std::function<PlayerService*()>;

  ProgressRecordController(ISaveGameProvider* provider, PlayerServiceLookup playerService);

  engine::Event<const ProgressCounters&> CountersChanged;
  engine::Event<uint32_t> PointsChanged;
  std::function<void(int32_t)> ScoreChanged;  // a plain property, not an event

  void UndoLast() override;
  // Without a PlayerService the commit is abandoned with an error and nothing is stored.
  void CommitLevel() override;
  int Level() const override { return current_->Level; }
  LevelProgressRecord& CurrentRecord() override { return *current_; }
  void Save() override;
  ISaveGameProvider* SaveGameProvider() override { return provider_; }
  void Reset() override;

  // The history in use.
  const SaveGameData& Data() const { return *data_; }

 private:
  // Follows the provider's history (a reload or reset elsewhere replaces it).
  void RefreshData();
  // A copy of the latest stored record; an empty history first gets the new-game record.
  std::shared_ptr<LevelProgressRecord> LatestCopy();

  ISaveGameProvider* provider_;
  PlayerServiceLookup playerService_;
  std::shared_ptr<SaveGameData> data_;
  std::shared_ptr<LevelProgressRecord> current_;
};

}  // namespace game
