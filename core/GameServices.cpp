/*
 * Holds function pointers that other libraries install, so this code can call them without linking
 * to them. Each lookup loads its pointer once, then tests and calls that same copy; an empty slot
 * becomes null or false for the caller to report. Release stores pair with acquire loads, so a
 * thread that sees a pointer also sees what was written before it was installed.
 */
#include "core/GameServices.h"

#include <atomic>
#include <string>

#include "engine/core/Debug.h"

namespace game {

namespace {

std::array<std::atomic<GameServices::Source>, kGameServiceCount> g_sources{};
std::atomic<GameServices::SessionStarter> g_sessionStarter{nullptr};
std::atomic<GameServices::PanelOpener> g_panelOpener{nullptr};

// Indexed by the enum's value, so the order must follow GameServiceId: EventsMonitor is 4 and
// picks EventsMonitorHub, the fifth entry.
constexpr std::array<std::string_view, kGameServiceCount> kNames{
    "UiSoundCues",   "BackgroundMusicService", "InGameMessageService", "PositionalCueService",
    "EventsMonitorHub", "QuestJournalService", "OneTimeHintService",   "LocalizationService",
    "LeaderboardService", "CursorAutoHide",    "AudioMixerService",    "SettingsService",
    "TargetRegistryService"};

// Refuses values cast from outside the enum, such as -1 or 13, before they index the arrays.
bool Valid(GameServiceId id) {
  const int i = static_cast<int>(id);
  return i >= 0 && i < kGameServiceCount;
}

}  // namespace

void GameServices::Install(GameServiceId id, Source source) {
  if (Valid(id)) g_sources[static_cast<size_t>(id)].store(source, std::memory_order_release);
}

IGameService* GameServices::Get(GameServiceId id) {
  if (!Valid(id)) return nullptr;
  Source s = g_sources[static_cast<size_t>(id)].load(std::memory_order_acquire);
  // The source is asked on each call and nothing is cached here, so the answer may change between
  // calls.
  return s ? s() : nullptr;
}

std::string_view GameServices::Name(GameServiceId id) {
  return Valid(id) ? kNames[static_cast<size_t>(id)] : std::string_view("unknown service");
}

bool GameServices::InitializeOrReport(GameServiceId id, std::string_view step) {
  IGameService* service = Get(id);
  if (!service) {
    engine::Debug::LogError(std::string(step) + ": no " + std::string(Name(id)) + " service");
    return false;
  }
  service->Initialize();
  return true;
}

void GameServices::SetSessionStarter(SessionStarter starter) {
  g_sessionStarter.store(starter, std::memory_order_release);
}

bool GameServices::StartAnalyticsSession(int levelNumber) {
  SessionStarter s = g_sessionStarter.load(std::memory_order_acquire);
  if (!s) return false;
  s(levelNumber);
  return true;
}

void GameServices::SetPanelOpener(PanelOpener opener) { g_panelOpener.store(opener, std::memory_order_release); }

bool GameServices::OpenPanel(int panelId, std::any payload) {
  PanelOpener o = g_panelOpener.load(std::memory_order_acquire);
  if (!o) return false;
  o(panelId, std::move(payload));
  return true;
}

}  // namespace game
