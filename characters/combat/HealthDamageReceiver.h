#pragma once
// Turns hits into health loss on its object's LevelledVitals, and tells the object's death
// listeners once: in the delivery whose hit takes health to 0, after all hit receivers ran. A dead
// character takes no further damage and no later delivery tells its death again.
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "characters/combat/IDeathListener.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class LevelledVitals;

class HealthDamageReceiver : public engine::MonoBehaviour, public IHitReceiver, public IDamageReceiver {
 public:
  // Takes the object's vitals and death listeners (components added later are not seen).
  void Awake() override;

  // The point is not used.
  void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) override;
  // Tells the death listeners, in component order, when this delivery's hit killed.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;

  // Set by the hit that leaves health at 0; never cleared.
  bool dead() const { return dead_; }

 private:
  engine::Ref<LevelledVitals> vitals_;
  std::vector<engine::Ref<IDeathListener>> deathListeners_;
  bool dead_ = false;
  bool deathToTell_ = false;
};

}  // namespace game
