#pragma once
// Spawns a pooled particle effect at a point and shakes the camera. The pool is shared by every
// impact effect of the run and made by the first one that starts; its instances live under the
// runtime root of the scene it was made in, so a later scene that finds them gone builds it again.
#include <memory>

#include "audio_fx/ParticleEffectPlayer.h"
#include "core/AddressablePool.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace game {

class PooledImpactEffect : public engine::MonoBehaviour {
 public:
  using Pool = AddressablePool<ParticleEffectPlayer>;
  static constexpr int kInitialInstances = 2;
  static constexpr int kShakeKind = 5;

  // Builds the shared pool when there is none, or when every instance it made is gone.
  void Start() override;
  // An instance from the pool (nothing when it has none) placed at the spawn point, or at this
  // object when the point is zero, played, and the camera shaken.
  void Spawn();
  void SetSpawnPoint(const engine::Vector3& point) { spawnPoint = point; }

  // The shared pool, or null before the first start.
  static Pool* sharedPool() { return pool_().get(); }

  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<PooledImpactEffect>& t) { t.Method("Spawn", &PooledImpactEffect::Spawn); }

  engine::AssetReference effectReference;
  engine::Vector3 spawnPoint{};

 private:
  static std::unique_ptr<Pool>& pool_() {
    static std::unique_ptr<Pool> pool;
    return pool;
  }
  // Made and filled, and not one instance left.
  static bool InstancesGone(const Pool& pool);
};

}  // namespace game
