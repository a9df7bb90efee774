/*
 * Gives a pooled projectile its flight and its visible effects. Initialize creates the flash and
 * impact objects once, and later flights show and hide the same two. Activation by the base
 * class's Launch runs OnEnable, which starts the flight; it ends in Release, reached from the
 * timer set there or from HandleCollision. Between them speed_ is the switch: FixedUpdate drives
 * the body while it is non-zero, and an impact sets it to 0.
 */
#include "characters/projectiles/ProjectileImpact.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

namespace {
// The effect is placed under the projectile's parent, not under the projectile, so deactivating
// the projectile does not hide it. Without a prefab the result is null and particles is left as it
// was.
engine::GameObject* MakeEffect(engine::GameObject* prefab, engine::Transform* parent,
                               engine::Ref<engine::ParticleSystem>& particles) {
  if (!prefab) return nullptr;
  engine::GameObject* effect = engine::Object::Instantiate(prefab, parent);
  effect->SetActive(false);
  particles = effect->GetComponent<engine::ParticleSystem>();
  return effect;
}
}  // namespace

void ProjectileImpact::Serialize(engine::Archive& a) {
  a("impactOffset", impactOffset);
  a("faceBackward", faceBackward);
  a("impactEuler", impactEuler);
  a("impactPrefab", impactPrefab);
  a("muzzleFlashPrefab", muzzleFlashPrefab);
  a("trailParticles", trailParticles);
  a("detachOnImpact", detachOnImpact);
}

void ProjectileImpact::Initialize() {
  muzzleFlash_ = MakeEffect(muzzleFlashPrefab.get(), transform()->parent(), muzzleParticles_);
  impact_ = MakeEffect(impactPrefab.get(), transform()->parent(), impactParticles_);
}

void ProjectileImpact::OnDestroy() {
  // The effects are siblings of the projectile, so they would outlive it if they were not
  // destroyed here.
  for (engine::GameObject* effect : {muzzleFlash_.get(), impact_.get()})
    if (effect) engine::Object::Destroy(effect);
}

void ProjectileImpact::OnEnable() {
  // Undoes the FreezeAll of the last impact; a reused projectile could not move without this.
  if (engine::Rigidbody* rb = body()) rb->set_constraints(engine::RigidbodyConstraints::None);
  if (engine::ParticleSystem* trail = trailParticles.get()) trail->Play(true);
  if (engine::GameObject* flash = muzzleFlash_.get()) {
    flash->transform()->set_position(transform()->position());
    flash->transform()->set_rotation(transform()->rotation());
    flash->SetActive(true);
    if (engine::ParticleSystem* p = muzzleParticles_.get()) Invoke("HideMuzzleFlash", p->main().duration());
  }
  Invoke("Release", range_);
}

void ProjectileImpact::FixedUpdate() {
  if (speed_ == 0.f) return;
  // Velocity is rebuilt from the current forward axis at each physics step, so turning the
  // transform turns the flight.
  if (engine::Rigidbody* rb = body()) rb->set_velocity(transform()->forward() * speed_);
}

void ProjectileImpact::HandleCollision(const engine::Collision& collision, bool) {
  if (engine::Rigidbody* rb = body()) rb->set_constraints(engine::RigidbodyConstraints::FreezeAll);
  speed_ = 0.f;
  if (engine::GameObject* impact = impact_.get()) {
    const engine::Vector3 point = ContactPointOf(collision, transform());
    const engine::Vector3 normal = ContactNormalOf(collision);
    // With a contact at (0, 0, 5), a normal of (0, 0, -1) and an offset of 0.1, the effect sits at
    // (0, 0, 4.9), just off the surface.
    impact->transform()->set_position(point + normal * impactOffset);
    impact->transform()->set_rotation(engine::Quaternion::FromToRotation(engine::Vector3::up(), normal));
    impact->SetActive(true);
    // faceBackward wins over impactEuler, and angles of practically zero count as not set, which
    // leaves the effect facing along the normal.
    if (faceBackward)
      impact->transform()->set_rotation(transform()->rotation() * engine::Quaternion::AngleAxis(180.f, engine::Vector3::up()));
    else if (impactEuler.sqrMagnitude() >= 1e-10f)
      impact->transform()->set_rotation(engine::Quaternion::Euler(impactEuler));
    else
      impact->transform()->LookAt(point + normal);
    if (engine::ParticleSystem* p = impactParticles_.get()) Invoke("HideImpact", p->main().duration());
  }
  // Must come before Release, since deactivating the projectile would also hide whatever is still
  // its child.
  for (const engine::Ref<engine::GameObject>& detached : detachOnImpact)
    if (engine::GameObject* go = detached.get()) go->transform()->SetParent(nullptr, true);
  Release();
}

void ProjectileImpact::Release() {
  ClearHitListeners();
  if (!gameObject()->activeInHierarchy()) return;
  // An impact can come before the timer. With a range of 2, a hit at 0.5 s and a relaunch at 1 s,
  // the old call would end the new flight after one second.
  CancelInvoke("Release");
  gameObject()->SetActive(false);
  if (engine::Rigidbody* rb = body()) rb->set_velocity(engine::Vector3::zero());
}

void ProjectileImpact::HideMuzzleFlash() {
  if (engine::GameObject* flash = muzzleFlash_.get()) flash->SetActive(false);
}

void ProjectileImpact::HideImpact() {
  if (engine::GameObject* impact = impact_.get()) impact->SetActive(false);
}

}  // namespace game
