#pragma once
// The run-time owner of the player's progress: the save-game history and a working record, a copy
// of the latest stored record that the running level changes. The working record is never a
// stored object, so nothing done to it during a level rewrites the history; only CommitLevel adds
// to the history.
//
// It also carries the score rules: score gains feed the experience, experience raises the player
// level (each level costs 12.8 % more than the one before and grants an upgrade point), kill
// rewards are scaled by the combo multiplier, and every score change is uploaded to the leaderboard.
// Counters never wrap: amounts that would take them below 0 or past their range stop at the limit.
#include <cstdint>
#include <functional>
#include <memory>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "persistence/IExperienceService.h"
#include "persistence/IProgressService.h"
#include "persistence/IScoreService.h"
#include "persistence/ISaveGameProvider.h"
#include "persistence/LeaderboardService.h"
#include "persistence/ProgressCounters.h"
#include "persistence/SaveGameData.h"
#include "persistence/ScoreComboMultiplier.h"
#include "world/items/PlayerService.h"

namespace game {

class ProgressRecordController : public IProgressService, public IScoreService, public IExperienceService {
 public:
  // Finds the level's PlayerService at commit time (null when there is none).
  using PlayerServiceLookup = std::function<PlayerService*()>;
  // Where score uploads go (null: none).
  using LeaderboardSource = std::function<LeaderboardService*()>;
  // The active input device kind (InputDeviceKind) of the scene's input holder; nothing when there
  // is no holder. Installed by the input library.
  using DeviceKindSource = std::optional<int> (*)();

  // The keyboard prompt named in the level-up notice (the gamepad and touch prompt is
  // PromptActionKey 7, "Inventory").
  static constexpr std::string_view kKeyboardLevelUpPrompt = "Tab";
  // The product T * kThresholdGrowth is taken in single precision and truncated.
  static constexpr float kThresholdGrowth = 0.128f;

  ProgressRecordController(ISaveGameProvider* provider, PlayerServiceLookup playerService);

  engine::Event<const ProgressCounters&> CountersChanged;
  engine::Event<uint32_t> PointsChanged;
  ScoreComboMultiplier Multiplier;

  // The leaderboard service component by default.
  void SetLeaderboard(LeaderboardSource source) { leaderboard_ = std::move(source); }
  static void SetDeviceKindSource(DeviceKindSource source);
  static DeviceKindSource deviceKindSource();
  // The threshold after one of `threshold` (saturating).
  static uint32_t NextThreshold(uint32_t threshold);

  // IScoreService
  ScoreChangedCallback ScoreChanged() const override { return scoreChanged_; }
  void set_ScoreChanged(ScoreChangedCallback callback) override { scoreChanged_ = std::move(callback); }
  void AddScore(int amount) override;
  void AddScaledScore(int amount) override;
  int32_t Score() const override { return current_->Score; }

  // IExperienceService
  int AddCountersChanged(CountersCallback handler) override { return CountersChanged.Add(std::move(handler)); }
  void RemoveCountersChanged(int id) override { CountersChanged.Remove(id); }
  int AddPointsChanged(PointsCallback handler) override { return PointsChanged.Add(std::move(handler)); }
  void RemovePointsChanged(int id) override { PointsChanged.Remove(id); }
  const ProgressCounters& Counters() const override { return current_->Counters; }
  uint32_t PlayerLevel() const override { return current_->Counters.PlayerLevel; }
  uint32_t ExperienceToNextLevel() const override { return current_->Counters.ExperienceToNextLevel; }
  uint32_t UpgradePoints() const override { return current_->Counters.UpgradePoints; }
  // False with no points; also false (with a warning) for a negative cost or one above the balance.
  bool TrySpendPoints(int cost) override;

  // Experience only (no score, no upload); then the level-up rule.
  void AddExperience(int amount);
  // The prompt of the level-up notice for the active device kind; nothing (logged) without an
  // input holder.
  std::optional<std::string> LevelUpPromptName() const;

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
  void GainExperience(int amount);
  // Levels up while the experience covers the threshold; one notice however many levels.
  void RunLevelUpRule();
  void ShowLevelUpNotice();
  // Follows the provider's history (a reload or reset elsewhere replaces it).
  void RefreshData();
  // A copy of the latest stored record; an empty history first gets the new-game record.
  std::shared_ptr<LevelProgressRecord> LatestCopy();

  ISaveGameProvider* provider_;
  PlayerServiceLookup playerService_;
  std::shared_ptr<SaveGameData> data_;
  std::shared_ptr<LevelProgressRecord> current_;
  ScoreChangedCallback scoreChanged_;
  LeaderboardSource leaderboard_;
};

}  // namespace game
