#pragma once
// An electric discharge: shakes the level camera, plays the electricity sound and particles, and for
// 3.5 s reports in seven pulses (every 0.5 s) each collider around it that lies on one of its three
// layers. Touches reach the listeners through the main-thread queue, one frame after their pulse.
// Listeners are dropped when an activation ends, so each activation needs its own subscription.
// Activations may overlap: listeners, sound and particles then stay until the last of them ends.
//
// Scene fields: "layerNames" (three layer names), "radius" (25), "particles" (a ParticleSystem).
// The sound component of the same object plays SoundId::Electricity; a looping sound set plays it with
// its loop record.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {
class Archive;
class Collider;
class ParticleSystem;
}  // namespace engine

namespace game {

class SoundPlayer;

class ElectricityEffect : public engine::MonoBehaviour {
 public:
  // The method name the delayed start goes through (Invoke).
  static constexpr const char* kStartMethod = "StartAsync";
  static constexpr int kShakeKind = 4;
  static constexpr int kPulseCount = 7;
  static constexpr int kPulseIntervalMs = 500;

  // How a shake reaches the level's camera shake on the virtual camera object; false when that object
  // carries none. The default finds the component registered as "CameraShake" and calls its
  // one-int method "Shake" from its method table.
  using CameraShaker = bool (*)(engine::GameObject* virtualCamera, int kind);
  static void SetCameraShaker(CameraShaker shaker) { cameraShaker_ = shaker ? shaker : &ShakeByMethodName; }
  static bool ShakeByMethodName(engine::GameObject* virtualCamera, int kind);

  // Raised once per touched collider per pulse: (its game object, its position at delivery).
  engine::Event<engine::GameObject*, engine::Vector3> Touched;

  // Runs StartAsync after `delay` seconds (scaled time), by method name.
  void StartAfter(float delay);
  void Awake() override;
  // One activation, fire and forget: shake, sound, particles, the pulses, then particles and sound stop.
  // A missing level manager, camera shake, sound player or particle system ends it at that step with
  // an error.
  void StartAsync();
  // The seven pulses, 0.5 s apart; drops every listener at the end unless another run of the pulses
  // is still under way. Ends early (cancelled) when the effect is destroyed.
  engine::Task<> PulseRoutine();
  void ClearTouchedSubscribers();
  // The collider's object lies on one of the three layers (unknown names add nothing).
  bool IsOnEffectLayer(const engine::Collider* collider) const;
  // Shake, sound and particles only: no pulses, no touches.
  void PlayEffect();
  void PlayParticles();
  // Particles stop emitting (those out live on), then the sound stops at once.
  void StopEffect();

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<ElectricityEffect>& t) {
    t.Method("StartAfter", &ElectricityEffect::StartAfter);
    t.Method(kStartMethod, &ElectricityEffect::StartAsync);
    t.Method("ClearTouchedSubscribers", &ElectricityEffect::ClearTouchedSubscribers);
    t.Method("PlayEffect", &ElectricityEffect::PlayEffect);
    t.Method("PlayParticles", &ElectricityEffect::PlayParticles);
    t.Method("StopEffect", &ElectricityEffect::StopEffect);
  }

  const std::vector<std::string>& layerNames() const { return layerNames_; }
  void set_layerNames(std::vector<std::string> names) { layerNames_ = std::move(names); }
  float radius() const { return radius_; }
  void set_radius(float r) { radius_ = r; }
  engine::ParticleSystem* particles() const;
  void set_particles(engine::ParticleSystem* p);
  SoundPlayer* soundPlayer() const;

 private:
  engine::Task<> Activate();
  // Each step logs its own error and answers false when its part is missing.
  bool ShakeCamera(const char* caller);
  bool PlaySound(const char* caller);
  bool PlayParticlesStep(const char* caller);
  bool StopParticlesStep(const char* caller);
  bool StopSoundStep(const char* caller);
  void Pulse();
  static void Deliver(const engine::Ref<ElectricityEffect>& effect, const engine::Ref<engine::Collider>& collider);

  std::vector<std::string> layerNames_{"Player", "Friend", "Enemy"};
  float radius_ = 25.f;
  int runningPulses_ = 0;  // runs of PulseRoutine under way
  engine::Ref<engine::ParticleSystem> particles_;
  engine::Ref<SoundPlayer> soundPlayer_;

  static inline CameraShaker cameraShaker_ = &ShakeByMethodName;
};

}  // namespace game
