/*
 * Calls the stored callbacks before any particle system is started, so a listener can still
 * prepare the effect. Missing list entries are tolerated: playing logs them by index and goes on,
 * while the alive check passes over them silently.
 */
#include "audio_fx/ParticleEffectPlayer.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// An empty function is turned away with 0 and not stored, so Guard is never handed one from here.
int ParticleEffectPlayer::AddPlayedListener(std::function<void()> listener) {
  if (!listener) return 0;
  return played_.Add([listener = std::move(listener)] { engine::World::Guard(listener); });
}

void ParticleEffectPlayer::PlayAll() {
  InvokePlayedListeners();
  for (size_t i = 0; i < particles_.size(); ++i) {
    engine::ParticleSystem* p = particles_[i].get();
    if (!p) {
      engine::Debug::LogError("ParticleEffectPlayer on '" + name() + "': particle system " + std::to_string(i) +
                              " of the list is missing");
      continue;
    }
    p->Play(true);
  }
}

bool ParticleEffectPlayer::IsAnyAlive() const {
  for (const engine::Ref<engine::ParticleSystem>& ref : particles_)
    if (const engine::ParticleSystem* p = ref.get(); p && p->IsAlive(true)) return true;
  return false;
}

void ParticleEffectPlayer::InvokePlayedListeners() { played_.Invoke(); }

void ParticleEffectPlayer::ClearPlayedListeners() { played_.Clear(); }

void ParticleEffectPlayer::Serialize(engine::Archive& a) { a("particles", particles_); }

}  // namespace game
