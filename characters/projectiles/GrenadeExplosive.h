#pragma once
// The thrown explosive body, pooled by its attack asset. Throw activates it with a launch velocity
// and schedules its detonation; the fuse is a delayed call on the body, so it runs while the body is
// inactive and nothing cancels it. The blast shakes the camera, plays its particles and sound (both
// left free in the world for a second, then re-attached), pushes every rigidbody in range that is
// not behind cover, reports each victim on the damage layers once to the VictimHit listeners, leaves
// a decal and deactivates the body, which returns it to its pool. Nothing destroys a body.
//
// A victim is the object a collider belongs to; colliders that forward their hits through a
// DamageReceiverHub count as the hub's target, so a character with several colliders is hit once.
// The listeners are cleared after each explosion; Exploded is kept until a thrower replaces it.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class CameraTargetGroupFocus;
class GrenadeSounds;
class RandomDecalSpawner;

class GrenadeExplosive : public engine::MonoBehaviour {
 public:
  static constexpr float kCountdownDelay = 1.f;  // after the first bounce
  static constexpr float kReattachDelay = 1.f;   // after the explosion
  static constexpr float kParticleScale = 0.75f;
  static constexpr float kMaxSpinImpulse = 300.f;
  static constexpr int kCameraReleaseMilliseconds = 7000;
  static constexpr int kThrowLine = 12;
  static constexpr int kShakeKind = 0;
  static constexpr int kLoggedBounces = 3;  // bounces per flight that reach the log
  static constexpr std::array<std::string_view, 2> kCoverLayers = {"Cover", "Wall"};

  static void Reflect(engine::TypeBuilder<GrenadeExplosive>& t) {
    t.Method("Detonate", &GrenadeExplosive::Detonate);
    t.Method("StartCountdown", &GrenadeExplosive::StartCountdown);
    t.Method("ReattachEffects", &GrenadeExplosive::ReattachEffects);
  }

  void Serialize(engine::Archive& a) override;
  // The body's rigidbody, decal spawner and sounds (first in the children), then the marker.
  void Awake() override;
  // A fresh flight: not bounced, the launch velocity, a random spin.
  void OnEnable() override;
  // Every bounce sounds; the first one of a flight without marker schedules the countdown.
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Places the marker at the launch point (shown or not), activates the body and schedules the
  // detonation after fuseSeconds. With focusCamera the level camera takes the body into its event
  // slot for 7 s. The thrower adds its VictimHit listener after this returns.
  void Throw(engine::GameObject* owner, const engine::Vector3& velocity, bool showMarker, float fuseSeconds,
             engine::GameObject* linkedObject, bool focusCamera);
  // Effects, blast, Exploded, the linked object and the body deactivated.
  void Detonate();
  void StartCountdown();
  // The particles and the sound object back under the body.
  void ReattachEffects();
  // Pushes and reports what the blast reaches; then the listeners are cleared.
  void Explode();
  bool IsBehindCover(const engine::Vector3& from, const engine::Vector3& centre) const;
  bool IsOnDamageLayer(int layer) const;

  // The level's camera focus, or null without a game manager.
  static CameraTargetGroupFocus* CameraFocus();

  // (owner, victim, position of the victim collider's transform)
  engine::Event<engine::GameObject*, engine::GameObject*, const engine::Vector3&> VictimHit;
  std::function<void()> Exploded;

  // Settings.
  engine::Ref<engine::GameObject> markerPrefab;
  std::vector<std::string> damageLayerNames = {"Enemy", "TargetHighlight", "Door", "Obstacle"};
  float explosionRadius = 50.f;
  float explosionForce = 100.f;
  float upwardsModifier = 1.f;
  engine::Ref<engine::ParticleSystem> explosionParticles;

  engine::GameObject* owner() const { return owner_.get(); }
  engine::GameObject* marker() const { return marker_.get(); }
  bool bounced() const { return bounced_; }
  bool showMarker() const { return showMarker_; }
  GrenadeSounds* sounds() const { return sounds_.get(); }
  engine::Vector3 velocity() const { return velocity_; }

 private:
  void EnsureMarker();
  void PlaceMarker(bool show);
  void FocusCamera();
  void PlayExplosionEffects();
  void PlayExplosionParticles();
  void DetachSounds();
  void AttachSounds();
  // The object whose receivers take a collider's hit: a hub's target, else the collider's object.
  static engine::GameObject* VictimOf(engine::GameObject* colliderObject);

  engine::Ref<engine::Rigidbody> rigidbody_;
  engine::Ref<engine::GameObject> owner_;
  engine::Ref<RandomDecalSpawner> propSpawner_;
  engine::Ref<GrenadeSounds> sounds_;
  engine::Ref<engine::GameObject> linkedObject_;
  bool bounced_ = false;
  int bounces_ = 0;
  bool showMarker_ = false;
  engine::Ref<engine::GameObject> marker_;
  engine::Vector3 velocity_;
  // Reused by every blast.
  std::vector<engine::GameObject*> reported_;
};

}  // namespace game
