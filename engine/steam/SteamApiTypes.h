#pragma once
// The Steamworks types the game uses: ids, call handles and the call-result records of the
// leaderboard calls. Field names follow the Steamworks headers.
#include <cstdint>

namespace engine {

using SteamAPICall_t = std::uint64_t;
using SteamLeaderboard_t = std::uint64_t;
using SteamLeaderboardEntries_t = std::uint64_t;

// A call that was refused (bad arguments, Steam not initialised) returns this handle.
inline constexpr SteamAPICall_t k_uAPICallInvalid = 0;
// Longest leaderboard name Steam accepts.
inline constexpr int k_cchLeaderboardNameMax = 128;
// Most detail values an entry may carry.
inline constexpr int k_cLeaderboardDetailsMax = 64;

struct CSteamID {
  std::uint64_t m_SteamID = 0;

  constexpr CSteamID() = default;
  constexpr explicit CSteamID(std::uint64_t id) : m_SteamID(id) {}
  constexpr bool IsValid() const { return m_SteamID != 0; }
  constexpr bool operator==(const CSteamID&) const = default;
};

enum ELeaderboardUploadScoreMethod : int {
  k_ELeaderboardUploadScoreMethodNone = 0,
  k_ELeaderboardUploadScoreMethodKeepBest = 1,     // the better of the stored and the new score stays
  k_ELeaderboardUploadScoreMethodForceUpdate = 2,  // the new score replaces the stored one
};

enum ELeaderboardDataRequest : int {
  k_ELeaderboardDataRequestGlobal = 0,            // ranks start..end
  k_ELeaderboardDataRequestGlobalAroundUser = 1,  // the local user's rank + start .. + end
  k_ELeaderboardDataRequestFriends = 2,           // the local user's friends (and the user)
  k_ELeaderboardDataRequestUsers = 3,             // only through DownloadLeaderboardEntriesForUsers
};

struct LeaderboardFindResult_t {
  SteamLeaderboard_t m_hSteamLeaderboard = 0;  // 0 when not found
  std::uint8_t m_bLeaderboardFound = 0;
};

struct LeaderboardScoreUploaded_t {
  std::uint8_t m_bSuccess = 0;
  SteamLeaderboard_t m_hSteamLeaderboard = 0;
  std::int32_t m_nScore = 0;
  std::uint8_t m_bScoreChanged = 0;     // the stored score is now the uploaded one
  std::int32_t m_nGlobalRankNew = 0;
  std::int32_t m_nGlobalRankPrevious = 0;  // 0 when there was no entry
};

struct LeaderboardScoresDownloaded_t {
  SteamLeaderboard_t m_hSteamLeaderboard = 0;
  SteamLeaderboardEntries_t m_hSteamLeaderboardEntries = 0;  // read with GetDownloadedLeaderboardEntry
  std::int32_t m_cEntryCount = 0;
};

struct LeaderboardEntry_t {
  CSteamID m_steamIDUser;
  std::int32_t m_nGlobalRank = 0;  // 1 is the best
  std::int32_t m_nScore = 0;
  std::int32_t m_cDetails = 0;
};

}  // namespace engine
