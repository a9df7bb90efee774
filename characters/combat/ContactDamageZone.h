#pragma once
// A trigger zone that takes half of the maximum health of whatever of its layers touches it, at
// most once per victim every cooldownSeconds on the realtime clock (so pausing or changing the
// computer's clock neither speeds nor stalls it). A victim is one object whatever number of its
// colliders are inside; leaving forgets it, so coming back in hits at once.
#include <unordered_map>

#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class ContactDamageZone : public engine::MonoBehaviour {
 public:
  static constexpr int kAttackType = 4;

  engine::LayerMask layerMask;
  float cooldownSeconds = 3.f;

  void Serialize(engine::Archive& a) override;
  void Awake() override { lastHit_.clear(); }
  // Trigger stay (every physics step, per collider inside): objects of the mask are damaged.
  void OnTriggerStay(engine::Collider* other) override { OnContact(other); }
  void OnTriggerExit(engine::Collider* other) override { OnLeave(other); }

  void OnContact(engine::Collider* other);
  void OnLeave(engine::Collider* other);
  // A hit of half the victim's maximum health, delivered to its receivers; false without vitals or
  // while the victim's cooldown runs.
  bool Damage(engine::GameObject* victim);
  // True for a victim not hit since it came in (it is noted as hit now), or whose last hit is
  // cooldownSeconds or more ago.
  bool CanHit(engine::GameObject* victim);

  bool Remembers(const engine::GameObject* victim) const;

 private:
  std::unordered_map<int, double> lastHit_;  // instance id -> realtime of the last hit
};

}  // namespace game
