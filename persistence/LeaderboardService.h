#pragma once
// Contract of the leaderboard: whether it is ready, score upload (the best score stays), the
// player's own global rank and the global top entries.
#include <cstdint>
#include <vector>

#include "core/IGameService.h"
#include "engine/core/Task.h"
#include "persistence/LeaderboardEntry.h"

namespace game {

// The answer of one global download, owned by the caller (no later download changes it).
struct LeaderboardEntryList {
  std::vector<LeaderboardEntry> entries;  // rank order; empty when the download failed
  bool ok = false;                        // false: the leaderboard could not be reached or the download failed

  static LeaderboardEntryList Failed() { return {}; }
};

class LeaderboardService : public virtual IGameService {
 public:
  virtual bool IsReady() = 0;
  virtual void UploadScore(int32_t score) = 0;
  // 0 when the player has no entry or the leaderboard cannot be reached.
  virtual engine::Task<int32_t> DownloadOwnRankAsync() = 0;
  virtual engine::Task<LeaderboardEntryList> DownloadGlobalAsync() = 0;
};

}  // namespace game
