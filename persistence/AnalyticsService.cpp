/*
 * Asks for the player's consent at start-up, switches the engine's analytics and the kit by the
 * answer, and turns track calls into events queued to the main thread. InitializeAsync keeps
 * collection off, gets the stored answer or opens the dialog, then calls ApplyConsent; an answer
 * that arrives after it has finished is applied by OnConsentAnswered instead. Level-fail and
 * level-complete events take their fields from s_session, which StartSession creates and
 * TrackLevelComplete ends. The session and the screen timers share the one registry of
 * AnalyticsTracker.
 */
#include "persistence/AnalyticsService.h"

#include <fmt/format.h>

#include <functional>
#include <utility>

#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsFileBackend.h"
#include "engine/analytics/GameAnalytics.h"
#include "engine/analytics/PerformanceReporting.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "persistence/AnalyticsTracker.h"
#include "persistence/PrefsStore.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

namespace game {

namespace {

// May return null, which each caller tests; step is the caller's own name, so the log tells which
// operation found no store.
ISaveStore* Store(const char* step) {
  ISaveStore* store = PrefsStore::Instance();
  if (!store) engine::Debug::LogError(fmt::format("AnalyticsService.{}: the save store is unavailable", step));
  return store;
}

void LogKitNotReady(std::string_view name) {
  engine::Debug::Log(fmt::format("{} ({})", AnalyticsService::kKitNotReadyText, name));
}

// Queues the send to the main thread; there it runs only when the kit is initialised.
void QueueWhenKitReady(std::string name, std::function<void()> send) {
  // The test sits inside the queued call: what counts is the kit's state when the event's turn
  // comes, not when it was tracked.
  MainThreadDispatcher::Enqueue([name = std::move(name), send = std::move(send)] {
    if (!engine::GameAnalytics::Initialized()) {
      LogKitNotReady(name);
      return;
    }
    send();
  });
}

void QueueProgression(int status, std::string level1, std::string level2, std::string level3,
                      std::optional<AnalyticsFields> fields) {
  // Built before the lambda moves level1 away. Status 3 with level "Level_7" gives "progression 3
  // Level_7", the name logged if the event is dropped.
  std::string label = fmt::format("progression {} {}", status, level1);
  QueueWhenKitReady(std::move(label), [status, l1 = std::move(level1), l2 = std::move(level2),
                                       l3 = std::move(level3), fields = std::move(fields)] {
    // The pointer refers to the copy of the fields held by the lambda, so it is valid for this
    // call; null stands for an event without fields.
    engine::GameAnalytics::NewProgressionEvent(static_cast<engine::GAProgressionStatus>(status), l1, l2, l3,
                                               fields ? &*fields : nullptr);
  });
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// The panel service when it holds the consent dialog, else null.
UiPanelService* ConsentPanels() {
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  return panels && panels->TryGetPanel(AnalyticsService::kConsentPanelId) ? panels : nullptr;
}

// Without a panel service the dialog counts as closed, so WaitForConsent ends at once instead of
// polling until its deadline.
bool ConsentDialogOpen() {
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  return panels && panels->GetOpenPanel(AnalyticsService::kConsentPanelId);
}

// The switches as core code reaches them.
class Switches final : public AnalyticsSwitches {
 public:
  void SetEngineAnalytics(bool enabled) override { AnalyticsService::SetEngineAnalytics(enabled); }
  void SetKitEnabled(bool enabled) override { AnalyticsService::SetKitEnabled(enabled); }
  void SetConsent(bool consent) override { AnalyticsService::SetConsent(consent); }
};

}  // namespace

// --- consent and switches ---------------------------------------------------

engine::Task<> AnalyticsService::InitializeAsync() {
  // A run in progress counts as started: a second call never opens a second dialog.
  if (s_started.load() || s_startup.load() == Startup::Running) co_return;
  s_startup.store(Startup::Running);
  ApplyAppVersion();
  // Nothing is collected while the answer is not known.
  SetEngineAnalytics(false);
  co_await QueryConsentAsync();
  // Finished is set before the answer is applied. While Running, OnConsentAnswered only records an
  // answer and leaves it to the next line; from Finished on it applies the answer itself. An
  // answer still unknown here is applied like a "no".
  s_startup.store(Startup::Finished);
  ApplyConsent(s_consent.load() == Consent::Yes);
}

engine::Task<> AnalyticsService::QueryConsentAsync() {
  ISaveStore* store = Store("QueryConsentAsync");
  if (!store) co_return;
  // Any stored text settles the question: "1" is a yes, everything else, an empty text included,
  // is a no, and the dialog is not opened.
  if (std::optional<std::string> text = store->GetString(SaveKey::AnalyticsConsent)) {
    SetConsentState(*text == kConsentYes);
    co_return;
  }
  // The panels come up with the first scene's start; give them a little while.
  const double panelDeadline = Now() + kConsentPanelWaitSeconds;
  while (!ConsentPanels() && Now() < panelDeadline) co_await engine::Delay(kConsentPollMilliseconds);
  if (!OpenConsentDialog()) {
    engine::Debug::LogWarning("AnalyticsService: the consent dialog cannot be shown; analytics stay off for this run");
    co_return;
  }
  co_await WaitForConsent();
}

bool AnalyticsService::OpenConsentDialog() {
  UiPanelService* panels = ConsentPanels();
  if (!panels) return false;
  // std::any hands its content back only under the exact type stored, so the function is wrapped
  // as ConsentAnswerCallback first; a bare function pointer would be stored under another type.
  panels->Open(kConsentPanelId, std::any(ConsentAnswerCallback(&AnalyticsService::OnConsentAnswered)), ServiceArgs{});
  // A dialog that was answered and closed again within Open also counts as shown, hence the test
  // of the consent state.
  return ConsentKnown() || ConsentDialogOpen();
}

engine::Task<> AnalyticsService::WaitForConsent() {
  const double deadline = Now() + kConsentWaitLimitSeconds;
  while (s_consent.load() == Consent::Unknown) {
    // The loop condition is tested first after each delay, so an answer that also closes the
    // dialog ends the wait normally. Only a dialog that closed with the state still Unknown gets
    // into this branch.
    if (!ConsentDialogOpen()) {
      engine::Debug::LogWarning("AnalyticsService: the consent dialog closed without an answer; analytics stay off");
      co_return;
    }
    // Only the waiting ends here: the dialog is not closed, and a later answer still reaches
    // OnConsentAnswered. The limit is tested once per poll, so the wait can run slightly past 120
    // s.
    if (Now() >= deadline) {
      engine::Debug::LogWarning(
          fmt::format("AnalyticsService: no consent answer within {} s; analytics stay off until the player answers",
                      kConsentWaitLimitSeconds));
      co_return;
    }
    co_await engine::Delay(kConsentPollMilliseconds);
  }
}

// Reads the store on each call, while ConsentAnswer reads this run's state. The two can differ,
// because SetConsent writes the store alone and changes neither s_consent nor the switches.
bool AnalyticsService::GetConsent() {
  ISaveStore* store = Store("GetConsent");
  if (!store) return false;
  const std::optional<std::string> text = store->GetString(SaveKey::AnalyticsConsent);
  return text && *text == kConsentYes;
}

void AnalyticsService::SetConsent(bool value) {
  if (ISaveStore* store = Store("SetConsent"))
    store->SetString(SaveKey::AnalyticsConsent, std::string(value ? kConsentYes : kConsentNo), false);
}

void AnalyticsService::SetConsentState(bool answer) { s_consent.store(answer ? Consent::Yes : Consent::No); }

// The in-memory state is set whether or not a store exists, so a failed save still lets the answer
// count for this run.
void AnalyticsService::OnConsentAnswered(bool answer) {
  SetConsentState(answer);
  SetConsent(answer);
  // The start-up gave up waiting (or could not wait): the answer takes effect now.
  if (s_startup.load() == Startup::Finished && !s_started.load()) ApplyConsent(answer);
}

// s_started is set on a yes only. After a no, OnConsentAnswered therefore still finds it false and
// can apply a later yes.
void AnalyticsService::ApplyConsent(bool answer) {
  if (answer) {
    SetEngineAnalytics(true);
    SetKitEnabled(true);
    s_started.store(true);
  } else {
    SetEngineAnalytics(false);
  }
}

// The two engine switches are touched only once the engine's analytics are initialised;
// performance reporting follows the value in either case.
void AnalyticsService::SetEngineAnalytics(bool value) {
  if (engine::Analytics::IsInitialized()) engine::Analytics::set_enabled(value);
  if (engine::Analytics::IsInitialized()) engine::Analytics::set_deviceStatsEnabled(value);
  engine::PerformanceReporting::set_enabled(value);
}

void AnalyticsService::SetKitEnabled(bool value) {
  // Decided on the kit's own state, so switching off always stops a kit that is sending.
  if (!engine::GameAnalytics::Initialized()) {
    // A kit that was never initialised has nothing to stop; going on would initialise it just to
    // switch it off.
    if (!value) return;
    engine::GameAnalytics::Initialize();
  }
  engine::GameAnalytics::SetEnabledEventSubmission(value);
}

// Overwrites every entry of the kit's build list with the running version. InitializeAsync calls
// it before ApplyConsent, the step in which it may initialise the kit.
void AnalyticsService::ApplyAppVersion() {
  for (std::string& build : engine::GameAnalytics::SettingsGA().Build) build = engine::Application::version();
}

// --- events -----------------------------------------------------------------

void AnalyticsService::TrackDesignEvent(std::string name) {
  // Copied in a statement of its own because the lambda below moves name away, and the order in
  // which call arguments are evaluated is not fixed.
  std::string label = name;
  QueueWhenKitReady(std::move(label), [name = std::move(name)] { engine::GameAnalytics::NewDesignEvent(name); });
}

void AnalyticsService::TrackDesignValue(std::string name, float value) {
  // No readiness test here: the kit's own call refuses (with a warning) while it is not initialised.
  MainThreadDispatcher::Enqueue([name = std::move(name), value] { engine::GameAnalytics::NewDesignEvent(name, value); });
}

void AnalyticsService::TrackDesignFields(std::string name, AnalyticsFields fields) {
  std::string label = name;
  QueueWhenKitReady(std::move(label), [name = std::move(name), fields = std::move(fields)] {
    engine::GameAnalytics::NewDesignEvent(name, &fields);
  });
}

void AnalyticsService::TrackLevelStart(std::string level) { TrackProgressionText(1, std::move(level)); }

void AnalyticsService::TrackProgressionText(int status, std::string level) {
  QueueProgression(status, std::move(level), {}, {}, std::nullopt);
}

void AnalyticsService::TrackProgression(int status, std::string level, std::optional<AnalyticsFields> fields) {
  QueueProgression(status, std::move(level), {}, {}, std::move(fields));
}

void AnalyticsService::TrackProgression3(int status, std::string level1, std::string level2, std::string level3) {
  QueueProgression(status, std::move(level1), std::move(level2), std::move(level3), std::nullopt);
}

void AnalyticsService::TrackLevelFail(std::string level) {
  std::optional<AnalyticsFields> fields;
  // BuildReport takes the level time, so a second fail without a new StartSession reports "0.00".
  // The session and its counters stay for the retry.
  if (s_session) fields = s_session->BuildReport().Fields;
  TrackProgression(3, std::move(level), std::move(fields));
}

void AnalyticsService::TrackLevelComplete(std::string level) {
  std::optional<AnalyticsFields> fields;
  if (s_session) fields = s_session->BuildReport().Fields;
  TrackProgression(2, std::move(level), std::move(fields));
  // Must follow BuildReport. The next StartSession then builds a new session even for the same
  // level, and with it an empty counter table, so no count carries over.
  s_session.reset();
}

// --- session and timers -----------------------------------------------------

void AnalyticsService::StartSession(int level) {
  const bool fresh = !s_session;
  // A new session already holds this level, so OnLevel below takes its retry branch on an empty
  // table and just starts the timer. With a session at level 4, a call with 4 is a retry and a
  // call with 5 clears the counters.
  if (!s_session) s_session.emplace(level, AnalyticsCounterStore(), &AnalyticsTracker::Registry());
  s_session->OnLevel(level);
  engine::Debug::Log(fmt::format("analytics: {} session at level {} (consent {})", fresh ? "new" : "running", level,
                                 GetConsent() ? "given" : "not given"));
}

void AnalyticsService::TrackFlag(const std::string& name, int resetOnRetry) {
  if (s_session) s_session->Increment(name, resetOnRetry);
}

// Screen timers and the level timer live in one registry under their names, so a screen called
// "LevelTime" would restart the level's own timer.
void AnalyticsService::StartScreenTimer(const std::string& name) { AnalyticsTracker::StartTimer(name); }
void AnalyticsService::PauseSession() {
  if (s_session) s_session->PauseLevelTimer();
}

void AnalyticsService::ResumeSession() {
  if (s_session) s_session->ResumeLevelTimer();
}

void AnalyticsService::PauseScreenTimer(const std::string& name) { AnalyticsTracker::PauseTimer(name); }
void AnalyticsService::ResumeScreenTimer(const std::string& name) { AnalyticsTracker::ResumeTimer(name); }

void AnalyticsService::TrackScreenTime(const std::string& name) {
  // The time is taken here, not in the queued send, so a delay in the queue does not lengthen it.
  // A name without accumulated time still sends an event, with 0 seconds.
  const double seconds = AnalyticsTracker::Registry().TakeElapsed(name);
  AnalyticsFields fields = AnalyticsFields::object();
  fields[std::string(kSecondsField)] = seconds;
  TrackDesignFields(name, std::move(fields));
}

// --- state ------------------------------------------------------------------

AnalyticsSession* AnalyticsService::Session() { return s_session ? &*s_session : nullptr; }
// False for both a no and an unanswered question; ConsentKnown tells the two apart.
bool AnalyticsService::ConsentAnswer() { return s_consent.load() == Consent::Yes; }
bool AnalyticsService::ConsentKnown() { return s_consent.load() != Consent::Unknown; }
bool AnalyticsService::Started() { return s_started.load(); }

std::filesystem::path AnalyticsService::EventsFilePath() { return engine::AnalyticsFileBackend::path(); }

engine::Event<const engine::AnalyticsEventRecord&>& AnalyticsService::EventSent() {
  return engine::GameAnalytics::eventSent();
}

// The object has no state and lives until the process ends, so the pointer stays valid across
// ResetState.
AnalyticsSwitches* AnalyticsService::SwitchesService() {
  static Switches switches;
  return &switches;
}

void AnalyticsService::RunStartup() { engine::Forget(InitializeAsync()); }

// Idle together with a false s_started lets InitializeAsync run again. Consent becomes unknown in
// memory only; the stored answer is left alone and is read at the next start-up.
void AnalyticsService::ResetState() {
  s_session.reset();
  s_consent.store(Consent::Unknown);
  s_started.store(false);
  s_startup.store(Startup::Idle);
  AnalyticsTracker::Registry().Clear();
  AnalyticsCounterStore::ResetShared();
}

}  // namespace game
