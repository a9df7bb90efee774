#pragma once
// Announces its character entering low (at or below half) and critical (at or below a quarter)
// health as lines of the health library, and reports healed amounts as one narration line: every
// gain within 1.5 s of the first is summed into one report. The report's wait runs on the unscaled
// clock; its end goes to the thread pool, which hands ReportGain back to the main thread through the
// dispatcher. A report that arrives after the watcher is gone does nothing.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace game {

class LevelledVitals;

class HealthWatcher : public engine::MonoBehaviour {
 public:
  enum class HealthLevel { Normal = 0, Low = 1, Critical = 2 };
  static constexpr int kLowLine = 2, kCriticalLine = 3;
  static constexpr int kGainLine = 22;
  static constexpr int kReportDelayMs = 1500;

  // The gain's numeric format (the narration line holds the placeholder).
  std::string gainFormat = "{0:0.#}";

  void Serialize(engine::Archive& a) override;
  // The object's vitals: their maximum and health now; listens to their changes.
  void Awake() override;
  // Stops listening and calls off a waiting report.
  void OnDestroy() override;

  void OnHealthChanged(float health);
  void OnMaxHealthChanged(float maxHealth) { maxHealth_ = maxHealth; }
  void Evaluate(float ratio);
  void EnterCritical();
  void EnterLow();
  void Notify(int line);
  // Starts the report's wait unless one is pending.
  void ScheduleGainReport();
  // The narration line with the summed gain, which starts again from 0 (nothing to report, no line).
  void ReportGain();

  HealthLevel level() const { return level_; }
  float gained() const { return shared_->gained.load(); }
  bool reportPending() const { return shared_->reportPending.load(); }

 private:
  // The fields the report's thread-pool step shares with the main thread; kept alive by both.
  struct Shared {
    std::atomic<float> gained{0.f};
    std::atomic<bool> reportPending{false};
  };
  static engine::Task<> GainReportAsync(std::shared_ptr<Shared> shared, engine::Ref<HealthWatcher> self,
                                        engine::CancellationToken token);

  engine::Ref<LevelledVitals> vitals_;
  HealthLevel level_ = HealthLevel::Normal;
  float maxHealth_ = 0.f;
  float lastHealth_ = 0.f;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  engine::CancellationTokenSource reportCancel_;
  int healthHandler_ = 0, maxHandler_ = 0;
};

}  // namespace game
