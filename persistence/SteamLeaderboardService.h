#pragma once
// The Steam leaderboard of total scores: finds the board by name, uploads with the keep-best
// method, downloads a range of global ranks and the local user's own entry. Results come from
// Steam's callback pump; the awaited operations poll the request states every 10 ms. Main thread.
// Destroying the service ends its pending waits (they throw OperationCanceledException).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "engine/steam/CallResult.h"
#include "engine/steam/SteamApiTypes.h"
#include "persistence/ILeaderboardBackend.h"

namespace game {

class SteamLeaderboardService : public ILeaderboardBackend {
 public:
  static constexpr std::string_view kLeaderboardName = "TotalScore";
  static constexpr int kPollMilliseconds = 10;
  // Request states.
  static constexpr int32_t kPending = 0;
  static constexpr int32_t kDone = 1;
  static constexpr int32_t kFailed = 2;

  SteamLeaderboardService(int32_t rangeStart = 1, int32_t rangeEnd = 1000,
                          std::string leaderboardName = std::string(kLeaderboardName));
  ~SteamLeaderboardService() override;
  SteamLeaderboardService(const SteamLeaderboardService&) = delete;
  SteamLeaderboardService& operator=(const SteamLeaderboardService&) = delete;

  engine::Task<bool> FindAsync() override;
  bool IsReady() override { return FindState == kDone; }
  void UploadScore(int32_t score) override;
  engine::Task<int32_t> DownloadOwnRankAsync() override;
  engine::Task<LeaderboardEntryList> DownloadGlobalAsync() override;
  bool FindFailed() override { return FindState == kFailed; }

  void OnLeaderboardFound(const engine::LeaderboardFindResult_t& result, bool ioFailure);
  void OnEntriesDownloaded(const engine::LeaderboardScoresDownloaded_t& result, bool ioFailure);
  void OnOwnEntryDownloaded(const engine::LeaderboardScoresDownloaded_t& result, bool ioFailure);

  int32_t RangeStart;
  int32_t RangeEnd;
  engine::SteamLeaderboard_t LeaderboardHandle = 0;
  int32_t OwnRank = 0;
  // The last global download; every caller is given its own copy.
  std::vector<LeaderboardEntry> Entries;
  int32_t FindState = kPending;
  int32_t OwnState = kPending;
  int32_t GlobalState = kPending;

  const std::string& leaderboardName() const { return name_; }

 private:
  // Waits while the search is pending; true when it found the board.
  engine::Task<bool> WaitForFind();
  // Polls while the request state is pending; false (logged with `what`) when the time limit ran out.
  engine::Task<bool> WaitWhilePending(const int32_t* state, const char* what);

  std::string name_;
  engine::CancellationTokenSource lifetime_;
  engine::CallResult<engine::LeaderboardFindResult_t> findCall_;
  engine::CallResult<engine::LeaderboardScoresDownloaded_t> globalCall_;
  engine::CallResult<engine::LeaderboardScoresDownloaded_t> ownCall_;
};

}  // namespace game
