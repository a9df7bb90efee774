/*
 * Keeps a private working record beside the provider's save history and applies the score and
 * experience rules to it. Gains flow from score to experience to level-ups, with events raised on
 * the way. Before it commits, undoes or resets, the controller picks up the provider's current
 * history. A commit appends a copy of the working record to the history, while an undo or reset
 * replaces the working record with a copy of the latest stored one.
 */
#include "persistence/ProgressRecordController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/EventsMonitorHub.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"
#include "persistence/LeaderboardServiceHost.h"
#include "ui/PromptActionKey.h"

namespace game {

namespace {
constexpr const char* kWho = "ProgressRecordController";

// Shared by all controllers. While it is null, LevelUpPromptName reports a missing input holder
// and no notice is shown.
std::atomic<ProgressRecordController::DeviceKindSource> g_deviceKindSource{nullptr};

// The sum is taken in 64 bits, where two int-sized values cannot overflow, and only then clamped:
// 2147483000 plus 1000 gives 2147483647.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

uint32_t SaturatingAdd(uint32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<uint32_t>::max()));
}
}  // namespace

ProgressRecordController::ProgressRecordController(ISaveGameProvider* provider, PlayerServiceLookup playerService)
    : provider_(provider),
      playerService_(std::move(playerService)),
      leaderboard_(&Singleton<LeaderboardServiceHost, LeaderboardService>::Instance) {
  if (!provider_) engine::Debug::LogError(std::string(kWho) + ": the save-game provider is missing; progress will not be stored");
  // Must come before LatestCopy, which uses data_ without a null check. RefreshData leaves data_
  // set even without a provider.
  RefreshData();
  current_ = LatestCopy();
}

void ProgressRecordController::RefreshData() {
  std::shared_ptr<SaveGameData> fromProvider = provider_ ? provider_->GetData() : nullptr;
  // When the provider returns nothing, a history already held stays in use; a new game is made
  // only when there is none.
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
  // GetLatest gives null when the last entry is a null pointer; a fresh record then keeps current_
  // from ever being null.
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
  // Looked up before anything changes, so a missing service leaves both the history and the
  // working record untouched.
  PlayerService* players = playerService_ ? playerService_() : nullptr;
  if (!players) {
    engine::Debug::LogError(std::string(kWho) + ".CommitLevel: PlayerService is missing; the level is not committed");
    return;
  }
  RefreshData();
  // Two copies are made: next goes into the history, and a second copy of it becomes the working
  // record. Sharing one object would let the next level's score changes alter the stored record.
  auto next = std::make_shared<LevelProgressRecord>(*current_);
  next->Level += 1;
  next->Inventory = players->Snapshot();
  data_->AddOrReplace(next);
  current_ = std::make_shared<LevelProgressRecord>(*next);
  Save();
  engine::Debug::Log("progress: level " + std::to_string(next->Level) + " record saved with the inventory");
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

void ProgressRecordController::SetDeviceKindSource(DeviceKindSource source) {
  g_deviceKindSource.store(source, std::memory_order_release);
}

ProgressRecordController::DeviceKindSource ProgressRecordController::deviceKindSource() {
  return g_deviceKindSource.load(std::memory_order_acquire);
}

// Growth is truncated before it is added: 1000 gives 1000 + 128 = 1128, then 1128 gives 1128 + 144
// = 1272. Thresholds from 1 to 7 stay the same, since their growth truncates to 0.
uint32_t ProgressRecordController::NextThreshold(uint32_t threshold) {
  const float growth = static_cast<float>(threshold) * kThresholdGrowth;
  const uint64_t next = static_cast<uint64_t>(threshold) + static_cast<uint64_t>(std::trunc(growth));
  return static_cast<uint32_t>(std::min<uint64_t>(next, std::numeric_limits<uint32_t>::max()));
}

void ProgressRecordController::AddScore(int amount) {
  current_->Score = SaturatingAdd(current_->Score, amount);
  // Taken before the callback runs, so the callback and the upload get the same total even if the
  // callback changes the score.
  const int32_t score = current_->Score;
  if (scoreChanged_) scoreChanged_(score);
  if (LeaderboardService* board = leaderboard_ ? leaderboard_() : nullptr) board->UploadScore(score);
  GainExperience(amount);
}

void ProgressRecordController::AddScaledScore(int amount) {
  Multiplier.RegisterHit();
  // The multiplier is read after RegisterHit, so this hit's own effect on it counts. The product
  // is 64-bit and clamped before the cast: 2000000000 times 2 becomes 2147483647, not a negative
  // score.
  const int64_t scaled = static_cast<int64_t>(amount) * Multiplier.Value;
  AddScore(static_cast<int>(std::clamp<int64_t>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void ProgressRecordController::AddExperience(int amount) { GainExperience(amount); }

void ProgressRecordController::GainExperience(int amount) {
  ProgressCounters& c = current_->Counters;
  c.Experience = SaturatingAdd(c.Experience, amount);
  // Raised before the level-up rule, so listeners can briefly see experience at or above the
  // threshold.
  CountersChanged.Invoke(c);
  RunLevelUpRule();
}

void ProgressRecordController::RunLevelUpRule() {
  ProgressCounters& c = current_->Counters;
  // With a threshold of 0 the loop below would never end: it would subtract 0, and
  // NextThreshold(0) is 0 again.
  if (c.ExperienceToNextLevel == 0) {
    engine::Debug::LogError(std::string(kWho) + ": the experience threshold is 0; no level-up");
    return;
  }
  bool gained = false;
  // With 2500 experience and a threshold of 1000, the first pass leaves 1500 against 1128 and the
  // second 372 against 1272. That gives two levels and two points, with both events raised on each
  // pass but a single notice.
  while (c.Experience >= c.ExperienceToNextLevel) {
    c.Experience -= c.ExperienceToNextLevel;
    c.PlayerLevel = SaturatingAdd(c.PlayerLevel, 1);
    c.UpgradePoints = SaturatingAdd(c.UpgradePoints, 1);
    c.ExperienceToNextLevel = NextThreshold(c.ExperienceToNextLevel);
    gained = true;
    CountersChanged.Invoke(c);
    GameEvents::PlayerLevelledUp.Raise();
  }
  if (gained) ShowLevelUpNotice();
}

std::optional<std::string> ProgressRecordController::LevelUpPromptName() const {
  const DeviceKindSource source = deviceKindSource();
  const std::optional<int> kind = source ? source() : std::nullopt;
  if (!kind) {
    engine::Debug::LogError(std::string(kWho) + ": there is no input holder to name the level-up prompt");
    return std::nullopt;
  }
  if (*kind != 0) return std::string(engine::EnumName(static_cast<PromptActionKey>(7)));
  return std::string(kKeyboardLevelUpPrompt);
}

void ProgressRecordController::ShowLevelUpNotice() {
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  TextLibrary* library = hub ? hub->Get<ProgressTextLibrary>() : nullptr;
  // Checked before the prompt is worked out, so a scene without the text library logs no
  // input-holder error.
  if (!library) return;
  const std::optional<std::string> prompt = LevelUpPromptName();
  if (!prompt) return;
  library->Show(ProgressTextLibrary::kLevelUpLine, std::vector<std::string>{std::to_string(PlayerLevel()), *prompt});
}

bool ProgressRecordController::TrySpendPoints(int cost) {
  ProgressCounters& c = current_->Counters;
  // An empty balance refuses even a cost of 0. With points left, a cost of 0 succeeds and still
  // raises PointsChanged.
  if (c.UpgradePoints == 0) return false;
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  if (cost < 0 || static_cast<uint32_t>(cost) > c.UpgradePoints) {
    engine::Debug::LogWarning(std::string(kWho) + ".TrySpendPoints: a cost of " + std::to_string(cost) +
                              " with " + std::to_string(c.UpgradePoints) + " points is refused");
    return false;
  }
  c.UpgradePoints -= static_cast<uint32_t>(cost);
  PointsChanged.Invoke(c.UpgradePoints);
  return true;
}

}  // namespace game
