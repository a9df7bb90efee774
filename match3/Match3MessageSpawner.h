#pragma once
// The minigame's positional cue service: characters report where they die (CueAt) and the level end
// screens release what was placed (Dispose). A level without minigame settings places nothing, which
// is every level until the minigame's settings and message boxes exist.
#include <string_view>

#include "core/PositionalCueService.h"
#include "core/Singleton.h"

namespace game {

class Match3MessageSpawner : public Singleton<Match3MessageSpawner, PositionalCueService>, public PositionalCueService {
 public:
  static constexpr std::string_view kSingletonPrefab = "Match3Manager";

  // A new level: the request count starts again. The arguments are ignored.
  void Initialize(const ServiceArgs&) override {
    requests_ = 0;
    released_ = false;
  }
  using IGameService::Initialize;

  void CueAt(float x, float y, float z) override { SpawnAt(x, y, z); }
  void Dispose() override { ReleaseAll(); }

  // Counts the request when the level has a puzzle sequence; without one nothing happens.
  void SpawnAt(float x, float y, float z) {
    (void)x;
    (void)y;
    (void)z;
    if (!hasSequence_) return;
    ++requests_;
  }
  // Releases every placed box; nothing is placed again until the next Initialize.
  void ReleaseAll() { released_ = true; }

  int requests() const { return requests_; }
  bool released() const { return released_; }

 private:
  bool hasSequence_ = false;  // set once the level's minigame settings are read
  int requests_ = 0;
  bool released_ = false;
};

}  // namespace game
