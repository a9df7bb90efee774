#pragma once
// Spends one reserve item of kind 3 on the player and the companions when its character stays
// wounded: delaySeconds after the character's last health change that left it low (above 0 and
// below thresholdPercent), the item's points are shared over the team by a HealPool, lowest health
// ratio first. Without such an item in the reserve nothing happens.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class LevelledVitals;

class LowHealthAutoHeal : public engine::MonoBehaviour {
 public:
  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("HealTeam", &LowHealthAutoHeal::HealTeam);
  }

  int thresholdPercent = 40;
  float delaySeconds = 5.f;

  void Serialize(engine::Archive& a) override;
  // The vitals of the object's IHudEntity (an error without one); health changes rearm the heal.
  void Awake() override;
  // An entity that takes its vitals at its own start (the player) is asked again here.
  void Start() override;
  void OnDestroy() override;

  // While low: the pending heal is called off and scheduled again delaySeconds from now. Not low:
  // the pending heal is called off.
  void Rearm();
  // 0 < health percentage < thresholdPercent.
  bool IsLow() const;
  // Starts the heal routine.
  void HealTeam();
  void CancelPending();
  bool pending() const { return IsInvoking("HealTeam"); }
  LevelledVitals* vitals() const { return vitals_.get(); }

 private:
  static engine::Task<> HealTeamAsync(engine::Ref<LowHealthAutoHeal> self);
  void TakeVitals();
  engine::Ref<engine::Component> entity_;
  engine::Ref<LevelledVitals> vitals_;
  int healthHandler_ = 0;
};

}  // namespace game
