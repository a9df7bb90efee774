/*
 * Wraps Steam's leaderboard calls, which answer through callbacks, as awaitable tasks. A request
 * marks its state pending, hands a callback to its call result and polls the state until the
 * callback, a refused call or the time limit settles it. FindAsync has to run first, since it
 * obtains the handle the other requests use: downloads wait for it, while uploads made before it
 * succeeds are dropped. The global and own-rank downloads have separate states and call results,
 * so the two can run side by side.
 */
#include "persistence/SteamLeaderboardService.h"

#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/steam/SteamManager.h"
#include "engine/steam/SteamUserStats.h"

namespace game {

using namespace engine;

SteamLeaderboardService::SteamLeaderboardService(int32_t rangeStart, int32_t rangeEnd, std::string leaderboardName)
    : RangeStart(rangeStart),
      RangeEnd(rangeEnd),
      name_(std::move(leaderboardName)) {}

SteamLeaderboardService::~SteamLeaderboardService() { lifetime_.Cancel(); }

Task<bool> SteamLeaderboardService::FindAsync() {
  // Set before the call goes out, so a download started during the search waits for it and does
  // not act on an older result.
  FindState = kPending;
  if (!SteamManager::Initialized()) {
    FindState = kFailed;
    co_return false;
  }
  findCall_.Set(SteamUserStats::FindLeaderboard(name_),
                [this](const LeaderboardFindResult_t& r, bool io) { OnLeaderboardFound(r, io); });
  // No callback follows a refused call. Marking the failure here ends the wait below at once
  // instead of letting it run to the time limit.
  if (!findCall_.IsActive()) FindState = kFailed;  // the call was refused
  const bool answered = co_await WaitWhilePending(&FindState, "the leaderboard search");
  if (!answered) {
    // Cancelled so that a late answer cannot turn the failed state back to done.
    findCall_.Cancel();
    FindState = kFailed;  // not retried: the board stays unused in this run
  }
  co_return FindState == kDone;
}

void SteamLeaderboardService::OnLeaderboardFound(const LeaderboardFindResult_t& result, bool ioFailure) {
  if (ioFailure || !result.m_bLeaderboardFound) {
    Debug::LogWarning("SteamLeaderboardService: the leaderboard '" + name_ + "' was not found" +
                      (ioFailure ? " (I/O failure)" : "") + "; scores are not uploaded in this run");
    FindState = kFailed;
    return;
  }
  // The handle is stored before the state, because kDone is what tells the other methods that the
  // handle can be used.
  LeaderboardHandle = result.m_hSteamLeaderboard;
  FindState = kDone;
}

void SteamLeaderboardService::UploadScore(int32_t score) {
  if (FindState != kDone) return;
  (void)SteamUserStats::UploadLeaderboardScore(LeaderboardHandle, k_ELeaderboardUploadScoreMethodKeepBest, score,
                                               nullptr, 0);
}

// The state is passed by pointer because a callback changes it while this coroutine is suspended;
// a value would stay pending. True means only that the request was settled, so callers still have
// to tell kDone from kFailed.
Task<bool> SteamLeaderboardService::WaitWhilePending(const int32_t* state, const char* what) {
  const CancellationToken token = lifetime_.Token();
  // Measured in real time, so a paused or slowed game clock does not stretch the limit.
  const double deadline = Time::realtimeSinceStartupAsDouble() + kLeaderboardWaitSeconds;
  while (*state == kPending) {
    if (Time::realtimeSinceStartupAsDouble() >= deadline) {
      Debug::LogError("SteamLeaderboardService: " + std::string(what) + " had no answer within " +
                      std::to_string(static_cast<int>(kLeaderboardWaitSeconds)) + " s and failed");
      co_return false;
    }
    co_await Delay(kPollMilliseconds, token);
  }
  co_return true;
}

// A timeout here fails only the waiting download and leaves FindState alone, so a search still
// under way can succeed for later calls. If no search was ever started, the state is still pending
// and the wait runs to its limit.
Task<bool> SteamLeaderboardService::WaitForFind() {
  const bool answered = co_await WaitWhilePending(&FindState, "a download's wait for the leaderboard search");
  if (!answered) co_return false;
  co_return FindState == kDone;
}

Task<LeaderboardEntryList> SteamLeaderboardService::DownloadGlobalAsync() {
  GlobalState = kPending;
  const bool found = co_await WaitForFind();
  if (!found) {
    GlobalState = kFailed;
    co_return LeaderboardEntryList::Failed();
  }
  globalCall_.Set(SteamUserStats::DownloadLeaderboardEntries(LeaderboardHandle, k_ELeaderboardDataRequestGlobal,
                                                             RangeStart, RangeEnd),
                  [this](const LeaderboardScoresDownloaded_t& r, bool io) { OnEntriesDownloaded(r, io); });
  if (!globalCall_.IsActive()) GlobalState = kFailed;
  const bool answered = co_await WaitWhilePending(&GlobalState, "the global download");
  if (!answered) {
    globalCall_.Cancel();
    GlobalState = kFailed;
  }
  if (GlobalState != kDone) co_return LeaderboardEntryList::Failed();
  // The list gets its own copy of Entries, which the next download clears.
  co_return LeaderboardEntryList{Entries, true};
}

void SteamLeaderboardService::OnEntriesDownloaded(const LeaderboardScoresDownloaded_t& result, bool ioFailure) {
  if (ioFailure) {
    Debug::LogWarning("SteamLeaderboardService: the global download failed (I/O failure); no entries");
    GlobalState = kFailed;
    return;
  }
  Entries.clear();
  for (int32_t i = 0; i < result.m_cEntryCount; ++i) {
    LeaderboardEntry_t row;
    // A row that cannot be fetched is skipped, so Entries may end up shorter than the reported
    // count.
    if (!SteamUserStats::GetDownloadedLeaderboardEntry(result.m_hSteamLeaderboardEntries, i, &row, nullptr, 0))
      continue;
    Entries.emplace_back(row.m_nGlobalRank, SteamFriends::GetFriendPersonaName(row.m_steamIDUser), row.m_nScore);
  }
  GlobalState = kDone;
}

Task<int32_t> SteamLeaderboardService::DownloadOwnRankAsync() {
  OwnState = kPending;
  const bool found = co_await WaitForFind();
  if (!found) {
    OwnState = kFailed;
    co_return 0;
  }
  const CSteamID me = SteamUser::GetSteamID();
  // The request names one user, so the answer holds at most one row.
  ownCall_.Set(SteamUserStats::DownloadLeaderboardEntriesForUsers(LeaderboardHandle, &me, 1),
               [this](const LeaderboardScoresDownloaded_t& r, bool io) { OnOwnEntryDownloaded(r, io); });
  if (!ownCall_.IsActive()) OwnState = kFailed;
  const bool answered = co_await WaitWhilePending(&OwnState, "the own-entry download");
  if (!answered) {
    ownCall_.Cancel();
    OwnState = kFailed;
  }
  // OwnRank may still hold the rank of an earlier download, so it is returned only when this one
  // succeeded; 0 stands for no rank.
  co_return OwnState == kDone ? OwnRank : 0;
}

void SteamLeaderboardService::OnOwnEntryDownloaded(const LeaderboardScoresDownloaded_t& result, bool ioFailure) {
  LeaderboardEntry_t row;
  // A user without a score on the board gets an answer with no rows, so fetching row 0 fails and
  // the request ends as failed.
  if (!ioFailure &&
      SteamUserStats::GetDownloadedLeaderboardEntry(result.m_hSteamLeaderboardEntries, 0, &row, nullptr, 0)) {
    OwnRank = row.m_nGlobalRank;
    OwnState = kDone;
    return;
  }
  OwnState = kFailed;
}

}  // namespace game
