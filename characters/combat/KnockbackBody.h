#pragma once
// After an electric hit, pushes its body backward for one second of physics steps, then freezes it
// for good, and gives its renderer the electrocuted look. Other hits change nothing.
#include "characters/IDamageReceiver.h"
#include "characters/combat/IHitLookSource.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

class KnockbackBody : public engine::MonoBehaviour, public IDamageReceiver {
 public:
  static constexpr int kElectricHit = 8;
  static constexpr float kPushSeconds = 1.0f;
  static constexpr float kPushForce = 300.f;

  // The own rigidbody, else the first among the parents; then the look source.
  void Awake() override;
  // An electric hit restarts the push at one second and applies the look.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;
  void FixedUpdate() override;
  // The renderer's materials become [look material, its current second material]; nothing without a
  // source, a renderer, a material, or a renderer with fewer than two materials (kept as it is).
  void ApplyHitLook();

  float knockbackTimer() const { return knockbackTimer_; }

 private:
  float knockbackTimer_ = 0.f;
  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<IHitLookSource> lookSource_;
};

}  // namespace game
