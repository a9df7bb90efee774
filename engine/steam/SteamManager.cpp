/*
 * Reads and writes the settings in the shared State, each access under its mutex. Setters refuse a
 * bad value before touching anything, then call EnsureStarted so that a world reset restores the
 * defaults. The mutex is not recursive, so code that holds it must not call these methods.
 */
#include "engine/steam/SteamManager.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/steam/SteamState.h"

namespace engine {

using steam_detail::S;

bool SteamManager::Initialized() {
  std::lock_guard lock(S().mutex);
  return S().initialized;
}

// Only new calls are affected: the pump does not look at this flag, so calls already queued still
// complete.
void SteamManager::set_Initialized(bool initialized) {
  steam_detail::EnsureStarted();
  std::lock_guard lock(S().mutex);
  S().initialized = initialized;
}

CSteamID SteamManager::localUserId() {
  std::lock_guard lock(S().mutex);
  return S().user;
}

// An upload already queued keeps the user it was made with.
void SteamManager::set_localUserId(CSteamID id) {
  if (!id.IsValid()) {
    Debug::LogError("SteamManager::set_localUserId: 0 is not a user id; the local user is unchanged");
    return;
  }
  steam_detail::EnsureStarted();
  std::lock_guard lock(S().mutex);
  S().user = id;
}

std::string SteamManager::personaName() {
  std::lock_guard lock(S().mutex);
  return S().personaName;
}

void SteamManager::set_personaName(std::string name) {
  if (name.empty()) {
    Debug::LogError("SteamManager::set_personaName: an empty name is refused; the persona name is unchanged");
    return;
  }
  steam_detail::EnsureStarted();
  std::lock_guard lock(S().mutex);
  S().personaName = std::move(name);
}

int SteamManager::callFrames() {
  std::lock_guard lock(S().mutex);
  return S().callFrames;
}

// Calls already queued keep their due frame.
void SteamManager::set_callFrames(int frames) {
  if (frames < 1) {
    Debug::LogError("SteamManager::set_callFrames: results arrive one frame later at the earliest; " +
                    std::to_string(frames) + " refused");
    return;
  }
  steam_detail::EnsureStarted();
  std::lock_guard lock(S().mutex);
  S().callFrames = frames;
}

bool SteamManager::simulateIOFailure() {
  std::lock_guard lock(S().mutex);
  return S().simulateIOFailure;
}

// The pump reads this when it runs, so calls already waiting fail too.
void SteamManager::set_simulateIOFailure(bool fail) {
  steam_detail::EnsureStarted();
  std::lock_guard lock(S().mutex);
  S().simulateIOFailure = fail;
}

std::filesystem::path SteamManager::leaderboardFilePath() {
  return std::filesystem::path(Application::persistentDataPath()) / std::string(kLeaderboardFileName);
}

}  // namespace engine
