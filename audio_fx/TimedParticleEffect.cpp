/*
 * Shows a particle system's object for a limited time: a matching hit calls Show, which plays it
 * and schedules Hide by name, and Hide stops it and switches the object off. With no particle
 * system set, each step logs an error naming its caller and does nothing more.
 */
#include "audio_fx/TimedParticleEffect.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/render/ParticleSystem.h"

namespace game {

engine::ParticleSystem* TimedParticleEffect::Particles(const char* caller) const {
  engine::ParticleSystem* p = particles_.get();
  if (!p)
    engine::Debug::LogError(std::string("TimedParticleEffect.") + caller + " on '" + name() +
                            "': no particle system is set (null reference)");
  return p;
}

void TimedParticleEffect::Awake() {
  if (engine::ParticleSystem* p = Particles("Awake")) p->gameObject()->SetActive(false);
}

void TimedParticleEffect::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  if (hit.AttackType == kContactAttackType) Show();
}

void TimedParticleEffect::Show() {
  // Without this, a hit 1.5 s into a 2 s show would be hidden 0.5 s later by the earlier call.
  CancelInvoke(kHideMethod);
  engine::ParticleSystem* p = Particles("Show");
  if (!p) return;
  p->gameObject()->SetActive(true);
  // Play comes after activation, since a system on an inactive object does not play.
  p->Play(true);
  Invoke(kHideMethod, showTime_);
}

void TimedParticleEffect::Hide() {
  engine::ParticleSystem* p = Particles("Hide");
  if (!p) return;
  p->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  p->gameObject()->SetActive(false);
}

engine::ParticleSystem* TimedParticleEffect::particles() const { return particles_.get(); }
void TimedParticleEffect::set_particles(engine::ParticleSystem* p) { particles_ = p; }

void TimedParticleEffect::Serialize(engine::Archive& a) {
  a("particles", particles_);
  a("showTime", showTime_);
}

}  // namespace game
