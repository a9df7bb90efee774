/*
 * Serves every impact effect from one static pool. Start fills it from the starting object's own
 * effect reference, so the others spawn that same effect. Spawn activates, places and plays an
 * instance, then shakes the camera found through the game manager; when the pool yields nothing,
 * the shake is skipped too.
 */
#include "world/objects/PooledImpactEffect.h"

#include "audio_fx/ParticleEffectPlayer.h"
#include "core/GameManager.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "input_camera/CameraShake.h"

namespace game {

namespace {
// Compared with a squared length: a spawn point within 0.00001 of the origin counts as unset.
constexpr float kZeroPoint = 1e-10f;
}  // namespace

bool PooledImpactEffect::InstancesGone(const Pool& pool) {
  // A pool still loading or not yet filled does not count as gone, or Start would replace it
  // before its instances arrive.
  if (pool.pendingCount() > 0 || pool.filledCount() == 0) return false;
  for (int i = 0; i < pool.size(); ++i)
    if (pool.ItemAt(i)) return false;
  return true;
}

void PooledImpactEffect::Start() {
  std::unique_ptr<Pool>& pool = pool_();
  if (pool && !InstancesGone(*pool)) return;
  if (pool) engine::Debug::Log("impact effects: the pool's instances went with their scene; it is built again");
  pool = std::make_unique<Pool>(effectReference, kInitialInstances, true);
}

void PooledImpactEffect::Spawn() {
  Pool* pool = sharedPool();
  ParticleEffectPlayer* effect = pool ? pool->Get() : nullptr;
  if (!effect) return;
  effect->gameObject()->SetActive(true);
  const engine::Vector3 at = spawnPoint.sqrMagnitude() < kZeroPoint ? transform()->position() : spawnPoint;
  effect->transform()->set_position(at);
  effect->PlayAll();
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->virtualCamera() : nullptr;
  CameraShake* shake = camera ? camera->GetComponent<CameraShake>() : nullptr;
  // The effect is already playing here, so a missing manager, camera or shake component costs the
  // shake alone.
  if (!shake) {
    engine::Debug::LogError("PooledImpactEffect on '" + gameObject()->name() + "': no camera shake (null reference)");
    return;
  }
  shake->Shake(kShakeKind);
}

void PooledImpactEffect::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("effectReference", effectReference);
  a("spawnPoint", spawnPoint);
}

}  // namespace game
