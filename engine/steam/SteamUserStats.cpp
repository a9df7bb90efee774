/*
 * Turns leaderboard requests into work for the callback pump. A request checks its arguments and
 * captures the local user at once; the lambda it queues resolves the board handle and opens the
 * leaderboard file when the pump runs it. Board and entries handles are keys into the shared
 * State, so a board has to be found before it can be uploaded to or downloaded. The file is read
 * afresh by each piece of work, and downloaded rows are kept in State until
 * GetDownloadedLeaderboardEntry reads them.
 */
#include "engine/steam/SteamUserStats.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/steam/LocalLeaderboardFile.h"
#include "engine/steam/SteamState.h"

namespace engine {

using steam_detail::S;

namespace {

constexpr int kMaxUsersPerDownload = 100;

// Gives a copy, so the lock is gone before the caller starts on the file. A handle from before a
// world reset is unknown here, as the reset clears the names and the handle counter runs on.
std::optional<std::string> BoardName(SteamLeaderboard_t handle) {
  std::lock_guard lock(S().mutex);
  auto it = S().boardNames.find(handle);
  if (it == S().boardNames.end()) return std::nullopt;
  return it->second;
}

// Keeps the rows as a download and remembers their names; gives the download's result.
LeaderboardScoresDownloaded_t StoreDownload(SteamLeaderboard_t handle, const std::vector<LocalLeaderboardFile::Row>& rows,
                                            const std::vector<int>& ranks) {
  // The two lists run in parallel: ranks needs a value for each row, since the rows may be a
  // selection and their index is then not their rank.
  std::vector<LeaderboardEntry_t> entries;
  entries.reserve(rows.size());
  steam_detail::State& s = S();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < rows.size(); ++i) {
    LeaderboardEntry_t e;
    e.m_steamIDUser = CSteamID(rows[i].user);
    e.m_nGlobalRank = ranks[i];
    e.m_nScore = rows[i].score;
    entries.push_back(e);
    // A later download overwrites the name, so GetFriendPersonaName gives the one seen last.
    s.knownNames[rows[i].user] = rows[i].name;
  }
  LeaderboardScoresDownloaded_t result;
  result.m_hSteamLeaderboard = handle;
  result.m_hSteamLeaderboardEntries = s.nextDownload++;
  // The count has to be taken before the entries are moved into the map below.
  result.m_cEntryCount = static_cast<std::int32_t>(entries.size());
  // Handles only grow and the map is ordered by them, so the first element is the oldest download.
  // After 65 downloads in a run the first is freed and the last 64 can still be read.
  s.downloads[result.m_hSteamLeaderboardEntries] = std::move(entries);
  while (s.downloads.size() > steam_detail::State::kKeptDownloads) s.downloads.erase(s.downloads.begin());
  return result;
}

// The board's rows as the file holds them; nothing (an I/O failure) when the file is unusable.
std::optional<LocalLeaderboardFile::Board> ReadBoard(const std::string& name) {
  LocalLeaderboardFile file(SteamManager::leaderboardFilePath());
  if (!file.Load()) return std::nullopt;
  // Returns a copy, because the board belongs to the local file object.
  if (const LocalLeaderboardFile::Board* board = file.Find(name)) return *board;
  // A board missing from the file reads as empty, which lets a download succeed with no rows
  // instead of failing.
  return LocalLeaderboardFile::Board{name, {}};
}

// Rows [first, last] (0-based, clamped) with their ranks.
std::any Download(SteamLeaderboard_t handle, const LocalLeaderboardFile::Board& board, long first, long last) {
  std::vector<LocalLeaderboardFile::Row> rows;
  std::vector<int> ranks;
  // Both ends are clamped to the board. With 1201 rows, ranks 1190 to 1500 come in as 1189 to 1499
  // and become 1189 to 1200, which is 12 rows. An empty board makes last -1, so the loop does not
  // run and an empty download is stored.
  first = std::max(first, 0L);
  last = std::min(last, static_cast<long>(board.rows.size()) - 1);
  for (long i = first; i <= last; ++i) {
    rows.push_back(board.rows[static_cast<size_t>(i)]);
    ranks.push_back(static_cast<int>(i + 1));
  }
  return StoreDownload(handle, rows, ranks);
}

}  // namespace

SteamAPICall_t SteamUserStats::FindLeaderboard(std::string_view name) {
  if (!steam_detail::CheckInitialized("FindLeaderboard")) return k_uAPICallInvalid;
  // The work runs in a later frame, when the text behind the view may be gone, so it keeps its own
  // string.
  std::string wanted(name);
  auto work = [wanted]() -> std::any {
    LeaderboardFindResult_t result;
    // A bad name is an ordinary result with the found flag at 0, not an I/O failure.
    if (wanted.empty() || wanted.size() > static_cast<size_t>(k_cchLeaderboardNameMax)) return result;
    {
      steam_detail::State& s = S();
      std::lock_guard lock(s.mutex);
      // A name found earlier in this run gets its handle back, so equal names share one handle.
      for (const auto& [handle, boardName] : s.boardNames) {
        if (boardName == wanted) result.m_hSteamLeaderboard = handle;
      }
      // 0 can stand for no match because board handles start at 1.
      if (result.m_hSteamLeaderboard == 0) {
        result.m_hSteamLeaderboard = s.nextBoard++;
        s.boardNames[result.m_hSteamLeaderboard] = wanted;
      }
    }
    result.m_bLeaderboardFound = 1;
    // Every valid name is a board: the backend file lists it from its first find on.
    LocalLeaderboardFile file(SteamManager::leaderboardFilePath());
    // Writes only when the name is new to the file, so finding a known board again does not
    // rewrite it. The result is found whether or not the file could be read or written.
    if (file.Load() && !file.Find(wanted)) {
      file.FindOrAdd(wanted);
      file.Save();
    }
    return result;
  };
  return steam_detail::QueueCall(std::move(work), LeaderboardFindResult_t{});
}

SteamAPICall_t SteamUserStats::UploadLeaderboardScore(SteamLeaderboard_t leaderboard,
                                                      ELeaderboardUploadScoreMethod method, std::int32_t score,
                                                      const std::int32_t* details, int detailCount) {
  if (!steam_detail::CheckInitialized("UploadLeaderboardScore")) return k_uAPICallInvalid;
  if (method != k_ELeaderboardUploadScoreMethodKeepBest && method != k_ELeaderboardUploadScoreMethodForceUpdate) {
    Debug::LogError("Steam: UploadLeaderboardScore needs the keep-best or the force-update method; refused");
    return k_uAPICallInvalid;
  }
  // A null details pointer is fine with a count of 0. The details are checked here but not passed
  // on to the work.
  if (detailCount < 0 || detailCount > k_cLeaderboardDetailsMax || (detailCount > 0 && !details)) {
    Debug::LogError("Steam: UploadLeaderboardScore takes 0 to " + std::to_string(k_cLeaderboardDetailsMax) +
                    " details; " + std::to_string(detailCount) + " refused");
    return k_uAPICallInvalid;
  }
  // Taken now and not when the work runs, so changing the local user before the result arrives
  // does not move the score to someone else.
  const CSteamID user = SteamManager::localUserId();
  const std::string persona = SteamManager::personaName();
  auto work = [leaderboard, method, score, user, persona]() -> std::any {
    LeaderboardScoreUploaded_t result;
    result.m_hSteamLeaderboard = leaderboard;
    result.m_nScore = score;
    const std::optional<std::string> name = BoardName(leaderboard);
    if (!name) {
      Debug::LogError("Steam: UploadLeaderboardScore with a leaderboard handle that was never found");
      return result;
    }
    LocalLeaderboardFile file(SteamManager::leaderboardFilePath());
    // An unusable file is reported through m_bSuccess 0 with the I/O failure flag off. The
    // downloads differ: they give an empty std::any, which the pump turns into an I/O failure.
    if (!file.Load()) return result;
    LocalLeaderboardFile::Board& board = file.FindOrAdd(*name);
    const int old = LocalLeaderboardFile::IndexOf(board, user.m_SteamID);
    // IndexOf gives -1 for no entry, which becomes rank 0; index 0 becomes rank 1.
    result.m_nGlobalRankPrevious = old + 1;
    // An equal score counts as no improvement. With 500 stored, uploading 500 or 300 succeeds with
    // m_bScoreChanged 0 and the old rank, and nothing is written, so a new persona name is not
    // stored either. m_nScore still holds the uploaded score.
    if (old >= 0 && method == k_ELeaderboardUploadScoreMethodKeepBest && board.rows[old].score >= score) {
      result.m_bSuccess = 1;
      result.m_nGlobalRankNew = old + 1;
      return result;
    }
    // Place drops the old row and puts the new one after its ties, so a forced update can lower
    // the rank without changing the score: in 30, 20 (own), 20, forcing 20 again moves the user
    // from rank 2 to rank 3.
    const int at = LocalLeaderboardFile::Place(board, {user.m_SteamID, persona, score});
    // The change is only in this local file object until Save succeeds, so a failed write is
    // reported with m_bSuccess 0 and the placed row is dropped.
    if (!file.Save()) return result;
    result.m_bSuccess = 1;
    result.m_bScoreChanged = 1;
    result.m_nGlobalRankNew = at + 1;
    return result;
  };
  // The failed result still names the board and the score, so a handler can tell which upload it
  // was.
  return steam_detail::QueueCall(std::move(work), LeaderboardScoreUploaded_t{0, leaderboard, score, 0, 0, 0});
}

SteamAPICall_t SteamUserStats::DownloadLeaderboardEntries(SteamLeaderboard_t leaderboard,
                                                          ELeaderboardDataRequest request, int rangeStart,
                                                          int rangeEnd) {
  if (!steam_detail::CheckInitialized("DownloadLeaderboardEntries")) return k_uAPICallInvalid;
  if (request != k_ELeaderboardDataRequestGlobal && request != k_ELeaderboardDataRequestGlobalAroundUser &&
      request != k_ELeaderboardDataRequestFriends) {
    Debug::LogError("Steam: DownloadLeaderboardEntries takes the global, around-user or friends request; " +
                    std::to_string(static_cast<int>(request)) + " refused (users: DownloadLeaderboardEntriesForUsers)");
    return k_uAPICallInvalid;
  }
  const CSteamID user = SteamManager::localUserId();
  auto work = [leaderboard, request, rangeStart, rangeEnd, user]() -> std::any {
    const std::optional<std::string> name = BoardName(leaderboard);
    if (!name) {
      Debug::LogError("Steam: DownloadLeaderboardEntries with a leaderboard handle that was never found");
      // An unknown handle gives a stored download with no rows, so the handler can read it like
      // any other.
      return StoreDownload(leaderboard, {}, {});
    }
    const std::optional<LocalLeaderboardFile::Board> board = ReadBoard(*name);
    if (!board) return std::any();
    // Ranks count from 1 and rows from 0, so ranks 1 to 10 become rows 0 to 9. An end below the
    // start gives no rows.
    if (request == k_ELeaderboardDataRequestGlobal)
      return Download(leaderboard, *board, std::max(rangeStart, 1) - 1L, rangeEnd - 1L);
    const int own = LocalLeaderboardFile::IndexOf(*board, user.m_SteamID);
    if (own < 0) return StoreDownload(leaderboard, {}, {});
    if (request == k_ELeaderboardDataRequestFriends) return Download(leaderboard, *board, own, own);
    // The offsets count from the user's own row. At index 1, a range of -5 to 2 asks for rows -4
    // to 3, which Download clamps to 0 to 3: ranks 1 to 4.
    return Download(leaderboard, *board, static_cast<long>(own) + rangeStart, static_cast<long>(own) + rangeEnd);
  };
  return steam_detail::QueueCall(std::move(work), LeaderboardScoresDownloaded_t{leaderboard, 0, 0});
}

SteamAPICall_t SteamUserStats::DownloadLeaderboardEntriesForUsers(SteamLeaderboard_t leaderboard,
                                                                  const CSteamID* users, int userCount) {
  if (!steam_detail::CheckInitialized("DownloadLeaderboardEntriesForUsers")) return k_uAPICallInvalid;
  if (!users || userCount < 1 || userCount > kMaxUsersPerDownload) {
    Debug::LogError("Steam: DownloadLeaderboardEntriesForUsers takes 1 to " + std::to_string(kMaxUsersPerDownload) +
                    " users; refused");
    return k_uAPICallInvalid;
  }
  // Copied because the caller's array need not live until the work runs.
  std::vector<CSteamID> wanted(users, users + userCount);
  auto work = [leaderboard, wanted]() -> std::any {
    const std::optional<std::string> name = BoardName(leaderboard);
    if (!name) {
      Debug::LogError("Steam: DownloadLeaderboardEntriesForUsers with a leaderboard handle that was never found");
      return StoreDownload(leaderboard, {}, {});
    }
    const std::optional<LocalLeaderboardFile::Board> board = ReadBoard(*name);
    if (!board) return std::any();
    std::vector<LocalLeaderboardFile::Row> rows;
    std::vector<int> ranks;
    // Walking the board and not the request gives the rows in rank order, lets a user listed twice
    // appear once, and leaves out users without an entry. The index is the user's place on the
    // whole board, so the rank is the global one.
    for (size_t i = 0; i < board->rows.size(); ++i) {
      const bool listed = std::any_of(wanted.begin(), wanted.end(),
                                      [&](const CSteamID& id) { return id.m_SteamID == board->rows[i].user; });
      if (!listed) continue;
      rows.push_back(board->rows[i]);
      ranks.push_back(static_cast<int>(i + 1));
    }
    return StoreDownload(leaderboard, rows, ranks);
  };
  return steam_detail::QueueCall(std::move(work), LeaderboardScoresDownloaded_t{leaderboard, 0, 0});
}

bool SteamUserStats::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                                   LeaderboardEntry_t* entry, std::int32_t* /*details*/,
                                                   int /*detailsMax*/) {
  if (!entry) {
    Debug::LogError("Steam: GetDownloadedLeaderboardEntry needs an entry to fill");
    return false;
  }
  std::lock_guard lock(S().mutex);
  auto it = S().downloads.find(entries);
  // A download that has been freed reads the same as an unknown handle. The sign is checked before
  // the cast, which would turn a negative index into a huge one.
  if (it == S().downloads.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return false;
  *entry = it->second[static_cast<size_t>(index)];
  return true;
}

std::string SteamUserStats::GetLeaderboardName(SteamLeaderboard_t leaderboard) {
  return BoardName(leaderboard).value_or(std::string());
}

// Reads the file during the call, without the pump, so its cost is paid in the current frame. A
// file that cannot be used also counts as 0.
int SteamUserStats::GetLeaderboardEntryCount(SteamLeaderboard_t leaderboard) {
  const std::optional<std::string> name = BoardName(leaderboard);
  if (!name) return 0;
  const std::optional<LocalLeaderboardFile::Board> board = ReadBoard(*name);
  return board ? static_cast<int>(board->rows.size()) : 0;
}

CSteamID SteamUser::GetSteamID() {
  if (!steam_detail::CheckInitialized("GetSteamID")) return CSteamID();
  return SteamManager::localUserId();
}

std::string SteamFriends::GetFriendPersonaName(CSteamID user) {
  std::lock_guard lock(S().mutex);
  // The local user is answered from the setting first, so a changed persona name shows even when
  // the board still holds the old one.
  if (user == S().user) return S().personaName;
  auto it = S().knownNames.find(user.m_SteamID);
  return it != S().knownNames.end() ? it->second : std::string("[unknown]");
}

std::string SteamFriends::GetPersonaName() { return SteamManager::personaName(); }

}  // namespace engine
