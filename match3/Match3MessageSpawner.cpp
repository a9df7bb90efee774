/*
 * Places puzzle boxes where requests come in, at most one per request. InitializeForLevel rebuilds
 * the sequence, the pool and the request count, and SpawnAt returns null until it has run for a
 * level with settings. SpawnAt then looks up its request number in the sequence and takes a box
 * from the pool only on a hit.
 */
#include "match3/Match3MessageSpawner.h"

#include <string>

#include "core/GameManager.h"
#include "core/LevelUtility.h"
#include "core/SceneQueryAsync.h"
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

void Match3MessageSpawner::Serialize(engine::Archive& a) { a("settings", settings); }

Match3SettingsManager* Match3MessageSpawner::Settings() {
  if (!settings) settings = dynamic_cast<Match3SettingsManager*>(engine::AssetDatabase::Load(kDefaultSettings));
  return settings.get();
}

void Match3MessageSpawner::Initialize(const ServiceArgs&) {
  InitializeForLevel(LevelUtility::CurrentLevelNumber(), [] {
    GameManager* manager = GameManager::Instance();
    SceneQueryAsync* queries = manager ? manager->sceneQueries() : nullptr;
    // Thrown inside the try block of GenerateAsync, which logs it and leaves the level without
    // puzzles.
    if (!queries) throw std::runtime_error("there is no level manager with scene queries");
    return queries->CountRemainingMonstersTotalAsync();
  });
}

void Match3MessageSpawner::InitializeForLevel(int level, Match3PuzzleSequence::CountQuery countQuery) {
  // The pause menu's quit and restart leave the previous level's pool unreleased.
  if (pool_ && !pool_->released()) pool_->ReleaseAll();
  pool_.reset();
  sequence_.reset();
  requests_ = 0;
  released_ = false;
  Match3SettingsManager* manager = Settings();
  Match3LevelSettings* levelSettings = manager ? manager->GetForLevel(level) : nullptr;
  // Without a sequence, SpawnAt returns null before it counts anything.
  if (!levelSettings) return;
  sequence_ = std::make_unique<Match3PuzzleSequence>(levelSettings, std::move(countQuery));
  pool_.emplace(std::string(Match3SettingsManager::MessageBoxKey), kInitialPoolSize, true, false);
}

Match3MessageBox* Match3MessageSpawner::SpawnAt(float x, float y, float z) {
  if (!sequence_) return nullptr;
  // Counted before the lookup, so a request that places nothing still uses up its number. If only
  // 3 drew a puzzle, requests 1 and 2 return null and the third places the box.
  ++requests_;
  std::optional<Match3RoundSettings> puzzle = sequence_->GetPuzzle(requests_);
  if (!puzzle) return nullptr;
  Match3MessageBox* box = pool_ ? pool_->Get() : nullptr;
  if (!box) return nullptr;
  engine::Transform* t = box->transform();
  t->set_position({x, y, z});
  t->set_rotation(engine::Quaternion::identity());
  engine::Debug::Log("match3: a message box is placed for request " + std::to_string(requests_) + " at " +
                     t->position().ToString() + " (" + puzzle->messageKey() + ")");
  // Comes after the move, because SetPuzzle activates the box and plays its appear sound.
  box->SetPuzzle(*puzzle);
  return box;
}

void Match3MessageSpawner::ReleaseAll() {
  released_ = true;
  if (pool_) pool_->ReleaseAll();
}

}  // namespace game
