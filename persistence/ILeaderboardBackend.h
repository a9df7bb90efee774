#pragma once
// What the leaderboard service component drives: one platform leaderboard.
#include <cstdint>

#include "engine/core/Task.h"
#include "persistence/LeaderboardService.h"

namespace game {

// No wait on the leaderboard lasts longer (real time): a backend that never answers ends in a failure.
inline constexpr double kLeaderboardWaitSeconds = 10.0;

class ILeaderboardBackend {
 public:
  virtual ~ILeaderboardBackend() = default;

  // 1. Looks the leaderboard up; true when found.
  virtual engine::Task<bool> FindAsync() = 0;
  // 2. The leaderboard was found.
  virtual bool IsReady() = 0;
  // 3. Dropped until the leaderboard is found.
  virtual void UploadScore(int32_t score) = 0;
  // 4. The local user's global rank; 0 on failure or without an entry.
  virtual engine::Task<int32_t> DownloadOwnRankAsync() = 0;
  // 5. The global entries of the download range; on failure none, with ok false.
  virtual engine::Task<LeaderboardEntryList> DownloadGlobalAsync() = 0;
  // The search has failed for good (it is not retried).
  virtual bool FindFailed() = 0;
};

}  // namespace game
