/*
 * Runs a reusable grenade from throw to blast. Throw stores the launch data and then activates the
 * object, and OnEnable gives the body its velocity and spin. The fuse is a delayed Detonate, while
 * the first bounce of a thrown grenade starts the countdown sound. Detonate plays the effects,
 * pushes and reports what the blast reaches, and deactivates the object last. Particles and sounds
 * leave the hierarchy for that time and are attached again after a delay.
 */
#include "characters/projectiles/GrenadeExplosive.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio_fx/GrenadeSounds.h"
#include "audio_fx/RandomDecalSpawner.h"
#include "characters/combat/DamageReceiverHub.h"
#include "core/EventsMonitorHub.h"
#include "core/GameManager.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "input_camera/CameraShake.h"
#include "input_camera/CameraTargetGroupFocus.h"

namespace game {

namespace {
std::string At(const engine::Vector3& v) {
  // -0.00 reads as 0.00.
  auto shown = [](float f) { return std::fabs(f) < 0.005f ? 0.f : f; };
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", shown(v.x), shown(v.y), shown(v.z));
}
}  // namespace

void GrenadeExplosive::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("markerPrefab", markerPrefab);
  a("damageLayerNames", damageLayerNames);
  a("explosionRadius", explosionRadius);
  a("explosionForce", explosionForce);
  a("upwardsModifier", upwardsModifier);
  a("explosionParticles", explosionParticles);
}

void GrenadeExplosive::Awake() {
  rigidbody_ = GetComponent<engine::Rigidbody>();
  propSpawner_ = GetComponent<RandomDecalSpawner>();
  sounds_ = GetComponentInChildren<GrenadeSounds>(true);
  EnsureMarker();
}

// Does nothing while the marker exists, so it can run on every throw; it makes a new one when the
// old one is gone. The marker starts hidden.
void GrenadeExplosive::EnsureMarker() {
  if (marker_) return;
  engine::GameObject* prefab = markerPrefab.get();
  if (!prefab) {
    engine::Debug::LogError("GrenadeExplosive on '" + name() + "': the marker prefab is not set");
    return;
  }
  marker_ = engine::Object::Instantiate(prefab);
  if (engine::GameObject* m = marker_.get()) m->SetActive(false);
}

void GrenadeExplosive::OnEnable() {
  // The same body is thrown again and again, so the bounce state of the last flight has to go.
  bounced_ = false;
  bounces_ = 0;
  engine::Rigidbody* body = rigidbody_.get();
  if (!body) {
    engine::Debug::LogError("GrenadeExplosive on '" + name() + "': no Rigidbody to launch");
    return;
  }
  body->set_velocity(velocity_);
  const float a = engine::Random::Range(0.f, kMaxSpinImpulse);
  const float b = engine::Random::Range(0.f, kMaxSpinImpulse);
  // The spin is about the local x and z axes, each with its own random strength; y gets none.
  body->AddRelativeTorque(engine::Vector3(a, 0.f, b), engine::ForceMode::Impulse);
}

void GrenadeExplosive::Throw(engine::GameObject* owner, const engine::Vector3& velocity, bool showMarker,
                             float fuseSeconds, engine::GameObject* linkedObject, bool focusCamera) {
  // Runs before activation, and so possibly before Awake on a body that has never been active.
  // That is why PlaceMarker ensures the marker itself.
  PlaceMarker(showMarker);
  showMarker_ = showMarker;
  owner_ = owner;
  velocity_ = velocity;
  linkedObject_ = linkedObject;
  // Everything OnEnable and the collisions read has to be stored above this line: activation
  // launches the body with velocity_. The grenade must be inactive when Throw is called, since
  // switching on an active object does not run OnEnable again.
  gameObject()->SetActive(true);
  engine::Debug::Log(fmt::format("grenade: {} {} at {}, fuse {:.1f} s", name(), showMarker ? "placed" : "thrown",
                                 At(transform()->position()), fuseSeconds));
  Invoke("Detonate", fuseSeconds);
  if (focusCamera) FocusCamera();
  if (GrenadeSounds* s = sounds_.get()) s->PlayThrow();
  if (EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get())
    if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) lines->Show(kThrowLine);
}

void GrenadeExplosive::PlaceMarker(bool show) {
  // The marker lives in the scene while pooled bodies may outlive it.
  EnsureMarker();
  engine::GameObject* m = marker_.get();
  if (!m) {
    engine::Debug::LogError("GrenadeExplosive.Throw on '" + name() + "': there is no marker to place");
    return;
  }
  // The marker is set where the grenade is at the moment of the throw and does not follow it.
  m->transform()->set_position(transform()->position());
  m->SetActive(show);
}

CameraTargetGroupFocus* GrenadeExplosive::CameraFocus() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->cameraFocus() : nullptr;
}

void GrenadeExplosive::FocusCamera() {
  CameraTargetGroupFocus* focus = CameraFocus();
  if (!focus) {
    engine::Debug::LogError("GrenadeExplosive.Throw on '" + name() + "': the level has no camera focus");
    return;
  }
  focus->SetEventTarget(transform());
  // A later throw's release replaces a waiting one: the slot follows the latest grenade.
  focus->ReleaseEventTargetAfter(nullptr, kCameraReleaseMilliseconds);
}

void GrenadeExplosive::OnCollisionEnter(const engine::Collision&) {
  if (GrenadeSounds* s = sounds_.get()) s->PlayBounce();
  // The count goes on past the limit, but only the first kLoggedBounces bounces are logged.
  if (++bounces_ <= kLoggedBounces)
    engine::Debug::Log(fmt::format("grenade: {} bounces at {}", name(), At(transform()->position())));
  // The countdown belongs to grenades thrown without a marker and is scheduled once per flight,
  // however often they bounce.
  if (!showMarker_ && !bounced_) {
    bounced_ = true;
    Invoke("StartCountdown", kCountdownDelay);
  }
}

void GrenadeExplosive::StartCountdown() {
  engine::Debug::Log("grenade: " + name() + " counts down");
  if (GrenadeSounds* s = sounds_.get()) s->PlayCountdown();
}

void GrenadeExplosive::Detonate() {
  // A countdown scheduled in the last second of the fuse would start after the blast.
  CancelInvoke("StartCountdown");
  if (GrenadeSounds* s = sounds_.get()) s->StopCountdown();
  // Effects come first because they need the grenade's current position and must leave its
  // hierarchy before the object is switched off at the end.
  PlayExplosionEffects();
  Explode();
  if (Exploded) {
    std::function<void()> exploded = Exploded;  // the callback may set another one
    exploded();
  }
  // The linked object goes out together with the blast, after the callback; the reference is
  // dropped so that it is not kept until the next throw.
  if (engine::GameObject* linked = linkedObject_.get()) linked->SetActive(false);
  linkedObject_ = nullptr;
  gameObject()->SetActive(false);
}

void GrenadeExplosive::PlayExplosionEffects() {
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->virtualCamera() : nullptr;
  if (CameraShake* shake = camera ? camera->GetComponent<CameraShake>() : nullptr) shake->Shake(kShakeKind);
  else engine::Debug::LogError("GrenadeExplosive.Detonate on '" + name() + "': the level camera has no CameraShake");
  PlayExplosionParticles();
  // Deactivating the grenade would also deactivate its children and cut the explosion sound short,
  // so the sounds are detached before they play.
  DetachSounds();
  if (GrenadeSounds* s = sounds_.get()) s->PlayExplosion();
  if (RandomDecalSpawner* props = propSpawner_.get()) props->Spawn();
  // The delayed call still comes although the grenade is inactive by then, and brings the
  // particles and sounds back for the next throw.
  Invoke("ReattachEffects", kReattachDelay);
}

void GrenadeExplosive::PlayExplosionParticles() {
  engine::ParticleSystem* particles = explosionParticles.get();
  // Hidden before the particle check, so the marker goes even when there are no particles to play.
  if (engine::GameObject* m = marker_.get()) m->SetActive(false);
  if (!particles) {
    engine::Debug::LogError("GrenadeExplosive.Detonate on '" + name() + "': no explosion particles");
    return;
  }
  engine::Transform* t = particles->transform();
  t->set_rotation(engine::Quaternion::identity());
  t->set_position(transform()->position());
  t->set_localScale(engine::Vector3(kParticleScale, kParticleScale, kParticleScale));
  // Taken out of the hierarchy at its world position, so that the particles play on after the
  // grenade is switched off.
  t->SetParent(nullptr, true);
  particles->Play(true);
}

void GrenadeExplosive::DetachSounds() {
  if (GrenadeSounds* s = sounds_.get()) s->transform()->SetParent(nullptr, true);
}

void GrenadeExplosive::AttachSounds() {
  if (GrenadeSounds* s = sounds_.get()) s->transform()->SetParent(transform(), true);
}

void GrenadeExplosive::ReattachEffects() {
  if (engine::ParticleSystem* particles = explosionParticles.get())
    particles->transform()->SetParent(transform(), true);
  AttachSounds();
}

bool GrenadeExplosive::IsBehindCover(const engine::Vector3& from, const engine::Vector3& centre) const {
  const int mask = engine::LayerMask::GetMask(kCoverLayers[0], kCoverLayers[1]);
  // One line from the object's position to the centre decides: a collider of either cover layer on
  // it shields the whole object, even if part of it sticks out.
  return engine::Physics::Linecast(from, centre, mask);
}

bool GrenadeExplosive::IsOnDamageLayer(int layer) const {
  // A mask has 32 bits, and shifting by a negative count or by more than 31 is undefined. Layer 8,
  // for example, tests bit 256.
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(engine::LayerMask::GetMask(damageLayerNames)) & (1u << layer)) != 0;
}

// A collider object with a hub stands for the hub's target, so several colliders of one character
// resolve to the same victim. Without a hub or a target the object is its own victim.
engine::GameObject* GrenadeExplosive::VictimOf(engine::GameObject* colliderObject) {
  if (const DamageReceiverHub* hub = colliderObject->GetComponent<DamageReceiverHub>())
    if (engine::GameObject* target = hub->target.get()) return target;
  return colliderObject;
}

// Each collider passes the tests in a fixed order: cover first, then the push, then the damage
// layer, then the check for repeats. Loose bodies off the damage layers are therefore pushed but
// not reported. A victim with three colliders is reported once, while each collider object that
// carries a Rigidbody is still pushed.
void GrenadeExplosive::Explode() {
  const engine::Vector3 centre = transform()->position();
  const std::vector<engine::Collider*> colliders = engine::Physics::OverlapSphere(centre, explosionRadius);
  reported_.clear();
  // Held across the loop: a listener may destroy victims (or the owner) as it goes.
  std::vector<engine::Ref<engine::Collider>> found(colliders.begin(), colliders.end());
  for (const engine::Ref<engine::Collider>& ref : found) {
    engine::Collider* collider = ref.get();
    // Empty when the collider was destroyed by a listener earlier in this loop.
    if (!collider) continue;
    engine::GameObject* object = collider->gameObject();
    if (IsBehindCover(object->transform()->position(), centre)) continue;
    if (engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>())
      body->AddExplosionForce(explosionForce, centre, explosionRadius, upwardsModifier, engine::ForceMode::Impulse);
    if (!IsOnDamageLayer(object->layer())) continue;
    engine::GameObject* victim = VictimOf(object);
    if (std::find(reported_.begin(), reported_.end(), victim) != reported_.end()) continue;
    reported_.push_back(victim);
    // Listeners get the object whose collider was found, not the resolved victim, which serves
    // only to filter repeats.
    if (VictimHit.count() > 0) VictimHit.Invoke(owner_.get(), object, collider->transform()->position());
  }
  engine::Debug::Log(fmt::format("grenade: {} explodes at {}, {} hit", name(), At(centre), reported_.size()));
  reported_.clear();
  // Listeners last for one blast, so they have to be added again for the next throw.
  VictimHit.Clear();
}

}  // namespace game
