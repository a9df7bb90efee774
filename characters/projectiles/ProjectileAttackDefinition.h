#pragma once
// The grenade attack asset ("Attack/Grenade"): the attack of every thrown or planted explosive. It owns
// a pool of grenade bodies, fires one body per throw, turns each victim a body reports into a hit by
// the damage rule, and tells its subscribers whenever any of its bodies has exploded.
#include <memory>

#include "characters/combat/AttackDefinition.h"
#include "characters/combat/AttackType.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "core/AddressablePool.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ProjectileAttackDefinition : public AttackDefinition {
 public:
  static constexpr float kFuseSeconds = 6.f;

  ~ProjectileAttackDefinition() override;

  int AttackType() const override { return AttackType::Explosion; }
  // A new pool from bodyPrefab, PoolSize and PoolCanGrow. A second call replaces the pool; the first
  // pool's bodies are left where they are.
  void Initialize() override;
  void Serialize(engine::Archive& a) override;

  // A body from the pool placed at position and rotation on the layer and thrown (fuse 6 s, camera
  // focus on); this asset's Apply listens to its victims and its explosion raises BodyExploded. False
  // when there is no pool or the pool hands out no body (nothing is thrown then).
  bool Fire(engine::GameObject* owner, const engine::Vector3& position, const engine::Quaternion& rotation,
            const engine::Vector3& velocity, int layer, bool showMarker);
  // Fire at the muzzle's position and rotation, without the marker.
  bool FireFromMuzzle(engine::GameObject* owner, engine::Transform* muzzle, const engine::Vector3& velocity, int layer);
  // Fire with the identity rotation, no velocity and the marker shown: a planted body.
  bool PlaceAt(engine::GameObject* owner, const engine::Vector3& position, int layer);
  // The hit on one victim: nothing when the source or the target is gone; a source without vitals is
  // an error. The hit goes to the target's receivers by the delivery convention.
  void Apply(engine::GameObject* source, engine::GameObject* target, const engine::Vector3& point) const;
  // Raises BodyExploded with this asset.
  void OnBodyExploded();
  // Every body of the pool goes back; the pool hands out nothing afterwards.
  void ReleasePool();

  engine::Event<ProjectileAttackDefinition*> BodyExploded;
  engine::AssetReference bodyPrefab;
  bool PoolCanGrow = false;
  int PoolSize = 0;

  AddressablePool<GrenadeExplosive>* pool() const { return pool_.get(); }

 private:
  std::unique_ptr<AddressablePool<GrenadeExplosive>> pool_;
};

}  // namespace game
