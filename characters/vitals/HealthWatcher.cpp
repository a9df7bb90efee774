/*
 * Turns the vitals' change events into text lines. Each health change takes two paths: a rise is
 * added to a running sum that is reported after a delay, and the new ratio moves a three-step
 * level that speaks only on getting worse. The sum and the pending flag live in a shared block,
 * because the delayed report can outlast the watcher.
 */
#include "characters/vitals/HealthWatcher.h"

#include "characters/vitals/LevelledVitals.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringFormat.h"

namespace game {

void HealthWatcher::Serialize(engine::Archive& a) { a("gainFormat", gainFormat); }

void HealthWatcher::Awake() {
  LevelledVitals* v = gameObject()->GetComponent<LevelledVitals>();
  if (!v) {
    engine::Debug::LogError("HealthWatcher.Awake on '" + gameObject()->name() + "': no LevelledVitals (null reference)");
    return;
  }
  vitals_ = v;
  // The baseline is the maximum, so the first change counts as a gain only when it exceeds that.
  maxHealth_ = lastHealth_ = v->MaxHealth();
  healthHandler_ = v->AddHealthChanged([this](float x) { OnHealthChanged(x); });
  maxHandler_ = v->AddMaxHealthChanged([this](float x) { OnMaxHealthChanged(x); });
}

void HealthWatcher::OnDestroy() {
  if (LevelledVitals* v = vitals_.get()) {
    // Both handlers capture this watcher by raw pointer, so they must be removed before it goes.
    v->HealthChanged.Remove(healthHandler_);
    v->MaxHealthChanged.Remove(maxHandler_);
  }
  reportCancel_.Cancel();
}

void HealthWatcher::OnHealthChanged(float health) {
  if (health > lastHealth_) {
    shared_->gained.fetch_add(health - lastHealth_);
    ScheduleGainReport();
  }
  // A maximum of 0 gives ratio 0 and so counts as critical. The stored maximum must already be
  // current here, which is why the vitals announce a new maximum before the refilled health.
  Evaluate(maxHealth_ > 0.f ? health / maxHealth_ : 0.f);
  lastHealth_ = health;
}

void HealthWatcher::Evaluate(float ratio) {
  // Both bounds are inclusive: of 100 health, 25 is critical, 50 is low and 51 is normal. A drop
  // from 60 to 20 speaks only the critical line.
  if (ratio <= 0.25f) EnterCritical();
  else if (ratio <= 0.5f) EnterLow();
  else level_ = HealthLevel::Normal;
}

void HealthWatcher::EnterCritical() {
  if (level_ != HealthLevel::Critical) Notify(kCriticalLine);
  level_ = HealthLevel::Critical;
}

void HealthWatcher::EnterLow() {
  if (level_ == HealthLevel::Normal) Notify(kLowLine);  // coming up from critical says nothing
  level_ = HealthLevel::Low;
}

void HealthWatcher::Notify(int line) {
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("HealthWatcher.Notify: no EventsMonitorHub (null reference)");
    return;
  }
  if (HealthTextLibrary* lines = hub->Get<HealthTextLibrary>()) lines->Show(line);
}

void HealthWatcher::ScheduleGainReport() {
  // The exchange returns the old flag, so one caller starts the wait and later gains only add to
  // the sum: 5 and then 3 give one report of 8.
  if (shared_->reportPending.exchange(true)) return;
  reportCancel_ = engine::CancellationTokenSource();
  engine::Forget(GainReportAsync(shared_, engine::Ref<HealthWatcher>(this), reportCancel_.Token()));
}

engine::Task<> HealthWatcher::GainReportAsync(std::shared_ptr<Shared> shared, engine::Ref<HealthWatcher> self,
                                              engine::CancellationToken token) {
  co_await engine::Delay(kReportDelayMs, token);
  // The pool thread touches only the shared block; the watcher is looked at on the main thread.
  MainThreadDispatcher::RunInBackground([shared, self] {
    MainThreadDispatcher::Enqueue([self] {
      if (HealthWatcher* w = self.get()) w->ReportGain();
    });
    // Cleared after the report is queued. A gain arriving in between may be included in that
    // report, and one arriving later starts a new wait.
    shared->reportPending.store(false);
  });
}

void HealthWatcher::ReportGain() {
  // Reads and zeroes the sum in one step, so a gain added meanwhile is kept for the next report. A
  // report that finds nothing left stays silent.
  const float gain = shared_->gained.exchange(0.f);
  if (gain <= 0.f) return;
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("HealthWatcher.ReportGain: no EventsMonitorHub (null reference)");
    return;
  }
  if (InteractionTextLibrary* lines = hub->Get<InteractionTextLibrary>())
    lines->Show(kGainLine, std::vector<std::string>{engine::StringFormat(gainFormat, gain)});
}

}  // namespace game
