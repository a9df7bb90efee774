#pragma once
// Turns a discovery item's glow particles and its waiting loop (DiscoveryItemLoop) on while the player
// is near and off when the player walks away, checked every tenth frame. Leaving the range marks the
// item undiscovered again; the glow comes on only while it is undiscovered and the player is not
// inside its trigger. Frames without a player are skipped.
//
// The same object carries the item's DiscoveryItemDisplay (its model holds the glow particles, and the
// model's child "Glow" a second system) and DiscoveryItemSounds.
// Scene fields: "radius" (8), "state" (the item's DiscoveryItem).
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Archive;
class ParticleSystem;
}  // namespace engine

namespace game {

class DiscoveryItemState;
class DiscoveryItemDisplay;
class DiscoveryItemSounds;

class AttachedParticleToggler : public engine::MonoBehaviour {
 public:
  static constexpr const char* kChildParticlesPath = "Glow";
  static constexpr int kCheckEveryFrames = 10;

  void Start() override;
  void Update() override;
  // Within the radius of the player (squared distances); false when there is no player.
  bool IsPlayerNear() const;
  // Glow and loop on or off, whatever the distance and the last state.
  void SetOn(bool on);

  float radius() const { return radius_; }
  void set_radius(float r) { radius_ = r; }
  bool nearState() const { return near_; }
  DiscoveryItemState* state() const;
  void set_state(DiscoveryItemState* item);
  engine::ParticleSystem* glowParticles() const;
  engine::ParticleSystem* childParticles() const;

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<AttachedParticleToggler>& t) {
    t.Method("SetOn", &AttachedParticleToggler::SetOn);
  }

 private:
  void Fail(const char* what) const;

  float radius_ = 8.f;
  engine::Ref<DiscoveryItemDisplay> item_;
  engine::Ref<engine::ParticleSystem> glow_;
  engine::Ref<engine::ParticleSystem> child_;
  engine::Ref<DiscoveryItemSounds> sounds_;
  bool near_ = false;
  engine::Ref<DiscoveryItemState> state_;
};

}  // namespace game
