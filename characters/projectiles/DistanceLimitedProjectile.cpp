/*
 * Measures the bullet's flight and ends it by range or by impact, both through a delayed Release
 * that deactivates the object for reuse. Activation is the launch: OnEnable reads direction_ and
 * speed_, so both must be set before the object is switched on. An impact freezes the body and
 * shows an effect object that is created once and used again for later hits.
 */
#include "characters/projectiles/DistanceLimitedProjectile.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

void DistanceLimitedProjectile::Serialize(engine::Archive& a) {
  a("hitEffectOffset", hitEffectOffset);
  a("hitEffectPrefab", hitEffectPrefab);
}

void DistanceLimitedProjectile::Initialize() {
  if (engine::GameObject* prefab = hitEffectPrefab.get()) {
    // Created beside the bullet, under its parent, so that it stays visible once the bullet is
    // inactive. For the same reason OnDestroy has to remove it separately.
    engine::GameObject* effect = engine::Object::Instantiate(prefab, transform()->parent());
    effect->SetActive(false);
    hitEffect_ = effect;
    hitParticles_ = effect->GetComponent<engine::ParticleSystem>();
  }
  gameObject()->SetActive(false);
}

void DistanceLimitedProjectile::OnDestroy() {
  if (engine::GameObject* effect = hitEffect_.get()) engine::Object::Destroy(effect);
}

void DistanceLimitedProjectile::OnEnable() {
  engine::Rigidbody* rb = body();
  if (!rb) return;
  // Lifts the freeze that ShowHit left on the body after the previous flight; a frozen body would
  // ignore the velocity.
  rb->set_constraints(engine::RigidbodyConstraints::None);
  rb->set_velocity(direction_ * speed_);
}

void DistanceLimitedProjectile::Update() {
  const engine::Vector3 here = transform()->position();
  // Adds up the path flown, not the straight distance from the launch point.
  travelled_ += engine::Vector3::Distance(lastPosition_, here);
  lastPosition_ = here;
  // The check keeps later frames from scheduling a second Release while one is waiting.
  if (travelled_ > range_ && !IsInvoking("Release")) Invoke("Release", kReleaseDelay);
}

void DistanceLimitedProjectile::HandleCollision(const engine::Collision& collision, bool ignoreRigidbodyHits) {
  if (ignoreRigidbodyHits && collision.rigidbody()) {
    // A victim's body does not stop the bullet.
    if (engine::Rigidbody* rb = body()) rb->set_velocity(direction_ * speed_);
    return;
  }
  ShowHit(collision);
}

void DistanceLimitedProjectile::ShowHit(const engine::Collision& collision) {
  if (engine::Rigidbody* rb = body()) {
    rb->set_constraints(engine::RigidbodyConstraints::FreezeAll);
    rb->set_velocity(engine::Vector3::zero());
  }
  speed_ = 0.f;
  engine::GameObject* effect = hitEffect_.get();
  if (!effect) return;  // stays frozen where it hit: the hit effect is required
  const engine::Vector3 normal = ContactNormalOf(collision);
  effect->transform()->set_position(ContactPointOf(collision, transform()) + normal * hitEffectOffset);
  // Turns the effect's up axis onto the surface normal; the offset above lifts it off the surface
  // along that same normal.
  effect->transform()->set_rotation(engine::Quaternion::FromToRotation(engine::Vector3::up(), normal));
  effect->SetActive(true);
  engine::ParticleSystem* particles = hitParticles_.get();
  if (!particles) {
    engine::Debug::LogError("DistanceLimitedProjectile.ShowHit on '" + name() + "': the hit effect has no particle system");
    return;
  }
  particles->Play(true);
  Invoke("Release", kReleaseDelay);
  Invoke("HideHitEffect", kHitEffectTime);
}

void DistanceLimitedProjectile::Release() {
  // Listeners are dropped even when the bullet is already inactive, so none carries over to the
  // next launch.
  ClearHitListeners();
  if (!gameObject()->activeInHierarchy()) return;
  // Range and impact can each have scheduled a Release; one left over could end the next flight
  // early.
  CancelInvoke("Release");
  gameObject()->SetActive(false);
}

void DistanceLimitedProjectile::HideHitEffect() {
  if (isActiveAndEnabled()) return;  // launched again meanwhile
  if (engine::GameObject* effect = hitEffect_.get()) effect->SetActive(false);
}

}  // namespace game
