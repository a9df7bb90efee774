#pragma once
// The start-up and level code reaches services of later libraries by id: each library installs the
// accessor of its services when it registers its types. An id without an accessor (or whose accessor
// answers null) is a missing service.
#include <any>
#include <array>
#include <string_view>

#include "core/IGameService.h"

namespace game {

enum class GameServiceId {
  UiSoundCues,
  BackgroundMusic,
  InGameMessages,
  PositionalCues,
  EventsMonitor,
  QuestJournal,
  OneTimeHints,
  Localization,
  Leaderboard,
  CursorAutoHide,
  AudioMixer,
  Settings,
  TargetRegistry,
};
inline constexpr int kGameServiceCount = 13;

class GameServices {
 public:
  using Source = IGameService* (*)();
  using SessionStarter = void (*)(int levelNumber);
  using PanelOpener = void (*)(int panelId, std::any payload);

  GameServices() = delete;

  static void Install(GameServiceId id, Source source);
  static IGameService* Get(GameServiceId id);
  static std::string_view Name(GameServiceId id);
  // Initialize with an empty argument array. A missing service is logged as an error of `step`
  // ("<step>: no <name> service") and answers false.
  static bool InitializeOrReport(GameServiceId id, std::string_view step);

  // The analytics session of a level (the analytics library installs it).
  static void SetSessionStarter(SessionStarter starter);
  static bool StartAnalyticsSession(int levelNumber);
  // Opens a UI panel by id with a payload (the UI library installs it).
  static void SetPanelOpener(PanelOpener opener);
  static bool OpenPanel(int panelId, std::any payload);
};

}  // namespace game
