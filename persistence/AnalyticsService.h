#pragma once
// Analytics: the player's consent (asked once, stored under SaveKey::AnalyticsConsent as "1"/"0"),
// the engine's and the kit's analytics switches, and the game's design and progression events.
// Nothing is sent without stored consent: the kit is initialised only after a "yes".
//
// Track calls are safe from any thread: each queues its event to the main thread, where it goes to
// the kit when the kit is initialised and is otherwise logged and dropped. Consent, session and
// timer calls belong to the main thread.
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/AnalyticsSwitches.h"
#include "engine/analytics/AnalyticsEventRecord.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "persistence/AnalyticsSession.h"

namespace game {

class AnalyticsService {
 public:
  static constexpr int kConsentPanelId = 20;
  static constexpr int kConsentPollMilliseconds = 100;
  // How long (realtime) the question waits for the panels to come up before it gives up for the run.
  static constexpr double kConsentPanelWaitSeconds = 5.0;
  // The start-up stops waiting for an answer after this long; a later answer still applies.
  static constexpr double kConsentWaitLimitSeconds = 120.0;
  static constexpr std::string_view kSecondsField = "seconds";
  static constexpr std::string_view kKitNotReadyText = "Analytics: the analytics kit is not initialised; event dropped";
  static constexpr std::string_view kConsentYes = "1";
  static constexpr std::string_view kConsentNo = "0";

  // The application start-up routine (fire and forget, run by the engine after the first scene).
  static engine::Task<> InitializeAsync();
  // Fills the consent state from the store, or asks through the consent dialog (panel 20, once the
  // panels are up) and waits while it is open. Without a dialog to ask with, the answer stays unknown.
  static engine::Task<> QueryConsentAsync();
  // Whether the player said yes; false when never asked or when the store is unavailable (logged).
  static bool GetConsent();
  static void SetConsent(bool value);
  // The consent dialog's callback: remembers and stores the answer, and applies it when the
  // start-up has already stopped waiting.
  static void OnConsentAnswered(bool answer);
  static void SetEngineAnalytics(bool value);
  // On: initialises the kit when it is not yet, then submits events; off: stops submission.
  static void SetKitEnabled(bool value);
  static void ApplyAppVersion();

  static void TrackDesignEvent(std::string name);
  static void TrackDesignValue(std::string name, float value);
  static void TrackDesignFields(std::string name, AnalyticsFields fields);
  static void TrackLevelStart(std::string level);
  // Status 1 start, 2 complete, 3 fail.
  static void TrackProgressionText(int status, std::string level);
  static void TrackProgression(int status, std::string level, std::optional<AnalyticsFields> fields);
  static void TrackProgression3(int status, std::string level1, std::string level2, std::string level3);
  // With the session's report as fields when a session exists.
  static void TrackLevelFail(std::string level);
  // The same with status 2; then the session ends.
  static void TrackLevelComplete(std::string level);

  // At the start of every level: a new session when there is none, then the session's OnLevel.
  static void StartSession(int level);
  // Counts the name in the session; nothing without a session.
  static void TrackFlag(const std::string& name, int resetOnRetry);
  static void StartScreenTimer(const std::string& name);
  static void PauseScreenTimer(const std::string& name);
  static void ResumeScreenTimer(const std::string& name);
  // A design event named after the timer with its seconds under kSecondsField; the timer is forgotten.
  static void TrackScreenTime(const std::string& name);

  // The level session's timer paused or resumed; nothing without a session.
  static void PauseSession();
  static void ResumeSession();

  static AnalyticsSession* Session();
  static bool ConsentAnswer();
  static bool ConsentKnown();
  static bool Started();

  // For the play transcript: the file the kit's local backend appends to, and the events as sent.
  static std::filesystem::path EventsFilePath();
  static engine::Event<const engine::AnalyticsEventRecord&>& EventSent();

  // The consent switches as core code reaches them (ServiceLocator<AnalyticsSwitches>).
  static AnalyticsSwitches* SwitchesService();

  // The engine's after-first-scene hook: starts InitializeAsync without awaiting it.
  static void RunStartup();
  // A new application run.
  static void ResetState();

 private:
  enum class Consent { Unknown, No, Yes };
  enum class Startup { Idle, Running, Finished };

  static engine::Task<> WaitForConsent();
  static bool OpenConsentDialog();
  static void ApplyConsent(bool answer);
  static void SetConsentState(bool answer);

  static inline std::optional<AnalyticsSession> s_session;
  static inline std::atomic<Consent> s_consent{Consent::Unknown};  // answer and known in one store
  static inline std::atomic<bool> s_started{false};
  static inline std::atomic<Startup> s_startup{Startup::Idle};
};

}  // namespace game
