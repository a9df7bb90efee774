#pragma once
// The minigame's box spawner (the positional cue service that character deaths report to). At every
// level start it reads the level's minigame settings; a level without them places nothing. Otherwise
// it makes the level's puzzle sequence and a pool of message boxes, and each spawn request (a
// character died there) places the box of the puzzle that drew the request's number. ReleaseAll (the
// level's end) gives every box back; no box appears again until the next Initialize.
#include <memory>
#include <optional>
#include <string_view>

#include "core/AddressablePool.h"
#include "core/PositionalCueService.h"
#include "core/Singleton.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "match3/Match3MessageBox.h"
#include "match3/Match3PuzzleSequence.h"
#include "match3/Match3SettingsManager.h"

namespace game {

class Match3MessageSpawner : public Singleton<Match3MessageSpawner, PositionalCueService>, public PositionalCueService {
 public:
  static constexpr std::string_view kSingletonPrefab = "Match3Manager";
  static constexpr int kInitialPoolSize = 4;
  // Where the settings come from when the service's prefab names none.
  static constexpr const char* kDefaultSettings = "match3/Match3SettingsManager.asset";

  engine::Ref<Match3SettingsManager> settings;

  void Serialize(engine::Archive& a) override;

  // A new level: a pool the previous level left is released first, the request count starts again, and
  // the level's sequence and pool are made when it has settings. The arguments are ignored.
  void Initialize(const ServiceArgs&) override;
  using IGameService::Initialize;
  // As Initialize, with a given count query (the game's is the level's remaining monsters in total).
  void InitializeForLevel(int level, Match3PuzzleSequence::CountQuery countQuery);

  void CueAt(float x, float y, float z) override { SpawnAt(x, y, z); }
  void Dispose() override { ReleaseAll(); }

  // Counts the request and places the box of its puzzle, if it drew one; the placed box or null.
  Match3MessageBox* SpawnAt(float x, float y, float z);
  // Releases every pooled box.
  void ReleaseAll();

  int requests() const { return requests_; }
  // Since the last ReleaseAll, until the next Initialize.
  bool released() const { return released_; }
  const Match3PuzzleSequence* sequence() const { return sequence_.get(); }
  AddressablePool<Match3MessageBox>* pool() { return pool_ ? &*pool_ : nullptr; }

 private:
  Match3SettingsManager* Settings();

  std::unique_ptr<Match3PuzzleSequence> sequence_;
  std::optional<AddressablePool<Match3MessageBox>> pool_;
  int requests_ = 0;
  bool released_ = false;
};

}  // namespace game
