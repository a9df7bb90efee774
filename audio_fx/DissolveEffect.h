#pragma once
// Dissolves a character or object on a critical hit: the dissolve property of the renderer's own
// material runs from -0.5 up past 2 at 0.5 per second (5 s) with a particle burst from about 1 s to
// about 3 s, then the object goes (its parent when it carries a monster tag). Other hits do nothing.
// The particles play once per component: a second dissolve does not replay them.
// Scene fields: "particles", "renderer".
#include "audio_fx/DissolveFadeOut.h"
#include "characters/IDamageReceiver.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace game {

class DissolveEffect : public engine::MonoBehaviour, public IDamageReceiver {
 public:
  static constexpr const char* kRoutineName = "DissolveRoutine";
  static constexpr float kStartValue = -0.5f;
  static constexpr float kEndValue = 2.f;
  static constexpr float kSpeed = 0.5f;
  static constexpr float kParticlesStartAbove = 0.f;
  static constexpr float kParticlesStopAbove = 1.f;

  // A critical hit restarts the dissolve; the source is not used.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;
  // (Re)starts the dissolve by name.
  void Dissolve();
  engine::IEnumerator DissolveRoutine();

  engine::ParticleSystem* particles() const;
  void set_particles(engine::ParticleSystem* p);
  engine::Renderer* renderer() const;
  void set_renderer(engine::Renderer* r);
  bool particlesStarted() const { return particlesStarted_; }
  bool particlesStopped() const { return particlesStopped_; }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<DissolveEffect>& t) {
    t.Method("Dissolve", &DissolveEffect::Dissolve);
    t.Coroutine(kRoutineName, &DissolveEffect::DissolveRoutine);
  }

 private:
  int dissolveProperty_ = engine::Shader::PropertyToID(DissolveFadeOut::kDissolveProperty);
  engine::Ref<engine::ParticleSystem> particles_;
  engine::Ref<engine::Renderer> renderer_;
  bool particlesStopped_ = false;
  bool particlesStarted_ = false;
};

}  // namespace game
