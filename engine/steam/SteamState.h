#pragma once
// Shared state of the Steam stand-in (settings, queued calls, found boards, downloads). Internal to
// engine/steam.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/steam/SteamAPI.h"
#include "engine/steam/SteamApiTypes.h"
#include "engine/steam/SteamManager.h"

namespace engine::steam_detail {

struct PendingCall {
  SteamAPICall_t id = k_uAPICallInvalid;
  int dueFrame = 0;
  std::function<std::any()> work;
  std::any failed;
};

struct Listener {
  int id = 0;
  SteamAPICall_t call = k_uAPICallInvalid;
  Completion completion;
};

struct State {
  // Downloads kept for GetDownloadedLeaderboardEntry; older ones are freed.
  static constexpr size_t kKeptDownloads = 64;

  std::mutex mutex;
  // Settings.
  bool initialized = true;
  CSteamID user{SteamManager::kDefaultLocalUserId};
  std::string personaName{SteamManager::kDefaultPersonaName};
  int callFrames = 1;
  bool simulateIOFailure = false;
  // Calls; the counters run on across resets so a stale handle never matches a new call.
  SteamAPICall_t nextCall = 1;
  int nextListener = 0;
  std::deque<PendingCall> pending;
  std::vector<Listener> listeners;
  bool pumping = false;
  // Boards found in this run, by handle, and downloads by entries handle.
  SteamLeaderboard_t nextBoard = 1;
  std::map<SteamLeaderboard_t, std::string> boardNames;
  SteamLeaderboardEntries_t nextDownload = 1;
  std::map<SteamLeaderboardEntries_t, std::vector<LeaderboardEntry_t>> downloads;
  std::map<std::uint64_t, std::string> knownNames;  // persona names seen with entries

  // Back to a new run: settings to their defaults, everything pending or found forgotten.
  void Reset();
};

State& S();

// Logs why a call is refused when Steam is not initialised; true when it may go ahead.
bool CheckInitialized(const char* function);

}  // namespace engine::steam_detail
