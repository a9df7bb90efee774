/*
 * Switches two particle systems through the active state of their game objects. Showing one
 * doesn't hide the other, so a swap takes HideBoth first and then Show. A missing reference is
 * logged and doesn't affect the other system.
 */
#include "audio_fx/ParticlePairToggle.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void ParticlePairToggle::HideBoth() {
  const char* which[] = {"first", "second"};
  int i = 0;
  // The braced list holds copies of both references, which is enough because only the objects they
  // point to change. The index must advance for a missing system too, or the next message would
  // carry the wrong label.
  for (const engine::Ref<engine::ParticleSystem>& ref : {first_, second_}) {
    if (engine::ParticleSystem* p = ref.get())
      p->gameObject()->SetActive(false);
    else
      engine::Debug::LogError("ParticlePairToggle on '" + name() + "': the " + which[i] +
                              " particle system is missing");
    ++i;
  }
}

void ParticlePairToggle::Show(bool second) {
  engine::ParticleSystem* p = (second ? second_ : first_).get();
  if (!p) {
    engine::Debug::LogError("ParticlePairToggle on '" + name() + "': the " + (second ? "second" : "first") +
                            " particle system is missing");
    return;
  }
  if (p->gameObject()->activeSelf())
    p->Play(true);
  else
    p->gameObject()->SetActive(true);
}

engine::ParticleSystem* ParticlePairToggle::firstParticles() const { return first_.get(); }
void ParticlePairToggle::set_firstParticles(engine::ParticleSystem* p) { first_ = p; }
engine::ParticleSystem* ParticlePairToggle::secondParticles() const { return second_.get(); }
void ParticlePairToggle::set_secondParticles(engine::ParticleSystem* p) { second_ = p; }

void ParticlePairToggle::Serialize(engine::Archive& a) {
  a("firstParticles", first_);
  a("secondParticles", second_);
}

}  // namespace game
