#pragma once
// A projectile that follows its own rotation, shows a muzzle flash at launch, lives `range`
// seconds, and on any contact outside its layer shows its impact and is released at once.
#include <vector>

#include "characters/projectiles/ProjectileMover.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class ProjectileImpact : public ProjectileMover {
 public:
  static void Reflect(engine::TypeBuilder<ProjectileImpact>& t) {
    t.Method("Release", &ProjectileImpact::Release);
    t.Method("HideMuzzleFlash", &ProjectileImpact::HideMuzzleFlash);
    t.Method("HideImpact", &ProjectileImpact::HideImpact);
  }

  float impactOffset = 0.f;
  bool faceBackward = false;
  engine::Vector3 impactEuler;
  engine::Ref<engine::GameObject> impactPrefab;
  engine::Ref<engine::GameObject> muzzleFlashPrefab;
  engine::Ref<engine::ParticleSystem> trailParticles;
  std::vector<engine::Ref<engine::GameObject>> detachOnImpact;

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void Release();
  void HideMuzzleFlash();
  void HideImpact();
  engine::GameObject* impact() const { return impact_.get(); }
  engine::GameObject* muzzleFlash() const { return muzzleFlash_.get(); }

 protected:
  void Initialize() override;
  void HandleCollision(const engine::Collision& collision, bool ignoreRigidbodyHits) override;

 private:
  engine::Ref<engine::GameObject> muzzleFlash_;
  engine::Ref<engine::ParticleSystem> muzzleParticles_;
  engine::Ref<engine::GameObject> impact_;
  engine::Ref<engine::ParticleSystem> impactParticles_;
};

}  // namespace game
