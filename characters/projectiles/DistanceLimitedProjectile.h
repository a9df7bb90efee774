#pragma once
// A bullet that flies straight along its launch direction and is released 0.05 s after passing its
// range or hitting something other than a victim's body; a hit shows the owned hit effect, hidden
// again a second later unless the bullet was launched anew.
#include "characters/projectiles/ProjectileMover.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class DistanceLimitedProjectile : public ProjectileMover {
 public:
  static constexpr float kReleaseDelay = 0.05f;
  static constexpr float kHitEffectTime = 1.f;

  static void Reflect(engine::TypeBuilder<DistanceLimitedProjectile>& t) {
    t.Method("Release", &DistanceLimitedProjectile::Release);
    t.Method("HideHitEffect", &DistanceLimitedProjectile::HideHitEffect);
  }

  float hitEffectOffset = 0.f;
  engine::Ref<engine::GameObject> hitEffectPrefab;  // required, with a particle system

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void ShowHit(const engine::Collision& collision);
  void Release();
  void HideHitEffect();
  engine::GameObject* hitEffect() const { return hitEffect_.get(); }

 protected:
  // Makes the hit effect (inactive), then deactivates the bullet: pooled bullets start inactive.
  void Initialize() override;
  void HandleCollision(const engine::Collision& collision, bool ignoreRigidbodyHits) override;

 private:
  engine::Ref<engine::GameObject> hitEffect_;
  engine::Ref<engine::ParticleSystem> hitParticles_;
};

}  // namespace game
