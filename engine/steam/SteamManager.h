#pragma once
// The Steam manager: whether Steam is up, and the settings of the local Steam stand-in (the local
// user, when call results arrive, simulated I/O failures). Every setting returns to its default
// when the world is reset (a new application run). Thread-safe.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/steam/SteamApiTypes.h"

namespace engine {

class SteamManager {
 public:
  static constexpr std::uint64_t kDefaultLocalUserId = 76561190000000001ULL;
  static constexpr std::string_view kDefaultPersonaName = "Player";
  // The leaderboards live in this file of the data folder (Application::persistentDataPath).
  static constexpr std::string_view kLeaderboardFileName = "leaderboards.json";

  SteamManager() = delete;

  // True by default: the local stand-in is always available. Off, every Steam call is refused.
  static bool Initialized();
  static void set_Initialized(bool initialized);

  static CSteamID localUserId();
  // An invalid (0) id is refused with an error.
  static void set_localUserId(CSteamID id);
  static std::string personaName();
  // An empty name is refused with an error.
  static void set_personaName(std::string name);

  // Frames between a call and its result (1 by default: the next frame); values below 1 are refused.
  static int callFrames();
  static void set_callFrames(int frames);
  // While on, calls complete with the I/O failure flag set and change nothing.
  static bool simulateIOFailure();
  static void set_simulateIOFailure(bool fail);

  static std::filesystem::path leaderboardFilePath();
};

}  // namespace engine
