#pragma once
// Steam leaderboards over the local stand-in: the boards live in one file of the data folder
// (SteamManager::leaderboardFilePath), written atomically, one entry (the user's best or latest
// score) per user and board, ranked by score, highest first (ties: the earlier entry first).
// Calls return a handle whose result arrives through the callback pump in a later frame
// (CallResult); a refused call (Steam not initialised, bad arguments) returns k_uAPICallInvalid
// and logs an error. Main thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/steam/SteamApiTypes.h"

namespace engine {

class SteamUserStats {
 public:
  SteamUserStats() = delete;

  // Result LeaderboardFindResult_t. Every name of 1 to k_cchLeaderboardNameMax bytes names a board
  // (an unknown one starts empty); any other name is not found.
  static SteamAPICall_t FindLeaderboard(std::string_view name);
  // Result LeaderboardScoreUploaded_t (m_bSuccess 0 for an unknown handle, a refused method or a
  // file that cannot be written). At most k_cLeaderboardDetailsMax details; they are not stored.
  static SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, ELeaderboardUploadScoreMethod method,
                                               std::int32_t score, const std::int32_t* details, int detailCount);
  // Result LeaderboardScoresDownloaded_t. Global: ranks start..end (start below 1 reads as 1);
  // GlobalAroundUser: the local user's rank + start .. rank + end (nothing when the user has no
  // entry); Friends: the local user's own entry (the stand-in has no friends). Users is refused.
  static SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t leaderboard, ELeaderboardDataRequest request,
                                                   int rangeStart, int rangeEnd);
  // The entries of the listed users that have one (1 to 100 users), in rank order.
  static SteamAPICall_t DownloadLeaderboardEntriesForUsers(SteamLeaderboard_t leaderboard, const CSteamID* users,
                                                           int userCount);
  // Row `index` of a download; false (and `entry` untouched) for an unknown handle or an index out
  // of range. No details are stored, so m_cDetails is 0 and `details` is left alone.
  static bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, LeaderboardEntry_t* entry,
                                            std::int32_t* details, int detailsMax);
  // The name of a found board; empty for an unknown handle.
  static std::string GetLeaderboardName(SteamLeaderboard_t leaderboard);
  // Entries on the board as the file holds them now; 0 for an unknown handle.
  static int GetLeaderboardEntryCount(SteamLeaderboard_t leaderboard);
};

class SteamUser {
 public:
  SteamUser() = delete;
  // The local user (SteamManager::localUserId); an invalid id while Steam is not initialised.
  static CSteamID GetSteamID();
};

class SteamFriends {
 public:
  SteamFriends() = delete;
  // The local user's persona name, or the name last seen with the user's leaderboard entry; else
  // "[unknown]".
  static std::string GetFriendPersonaName(CSteamID user);
  static std::string GetPersonaName();
};

}  // namespace engine
