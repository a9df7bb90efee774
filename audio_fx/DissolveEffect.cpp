/*
 * Raises a dissolve value on the renderer's material frame by frame, fires a particle burst along
 * the way and finally destroys the object or its parent. A critical hit or a direct call to
 * Dissolve starts the coroutine by name, so that name must stay the one registered in Reflect. The
 * two particle flags outlive a restart, while the dissolve value starts over.
 */
#include "audio_fx/DissolveEffect.h"

#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace game {

void DissolveEffect::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  if (hit.IsCritical) Dissolve();
}

void DissolveEffect::Dissolve() {
  // Stopping first keeps a single run writing the property; a second critical hit sets the value
  // back to -0.5.
  StopCoroutine(kRoutineName);
  StartCoroutine(kRoutineName);
}

engine::IEnumerator DissolveEffect::DissolveRoutine() {
  if (!renderer_ || !particles_) {
    engine::Debug::LogError("DissolveEffect on '" + name() + "': " + (renderer_ ? "no particle system" : "no renderer") +
                            " is set (null reference); nothing dissolves");
    co_return;
  }
  float value = kStartValue;
  while (value <= kEndValue) {
    // Fetched anew each frame, since either object can be destroyed while the coroutine is
    // suspended.
    engine::Renderer* r = renderer_.get();
    engine::ParticleSystem* p = particles_.get();
    if (!r || !p) {
      engine::Debug::LogError("DissolveEffect on '" + name() + "': its renderer or particles were destroyed");
      co_return;
    }
    r->material()->SetFloat(dissolveProperty_, value);
    value += engine::Time::deltaTime() * kSpeed;
    // The start test comes before the stop test, so one long frame that jumps past both 0 and 1
    // still plays and then stops.
    if (!particlesStarted_ && value > kParticlesStartAbove) {
      p->Play(true);
      particlesStarted_ = true;
    }
    if (!particlesStopped_ && value > kParticlesStopAbove) {
      p->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
      particlesStopped_ = true;
    }
    co_await engine::NextFrame{};
  }
  engine::GameObject* target = gameObject();
  // For these tags the parent is destroyed, taking this object with it; without a parent the
  // object itself goes.
  if (TagHelper::IsAnyOfTagsB(target)) {
    if (engine::Transform* parent = transform()->parent()) target = parent->gameObject();
  }
  engine::Object::Destroy(target);
}

engine::ParticleSystem* DissolveEffect::particles() const { return particles_.get(); }
void DissolveEffect::set_particles(engine::ParticleSystem* p) { particles_ = p; }
engine::Renderer* DissolveEffect::renderer() const { return renderer_.get(); }
void DissolveEffect::set_renderer(engine::Renderer* r) { renderer_ = r; }

void DissolveEffect::Serialize(engine::Archive& a) {
  a("particles", particles_);
  a("renderer", renderer_);
}

}  // namespace game
