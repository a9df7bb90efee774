/*
 * Enters the effect components in the engine's type registry, each under a string equal to its
 * class name. Nothing is registered until RegisterEffectTypes is called, so that call has to come
 * before any lookup of these types by name. The headers are included because Register takes each
 * class as a template argument.
 */
#include "audio_fx/AttachedParticleToggler.h"
#include "audio_fx/AudioTypes.h"
#include "audio_fx/DamageNumberLabel.h"
#include "audio_fx/DamageNumberSpawner.h"
#include "audio_fx/DecalSpawner.h"
#include "audio_fx/DissolveEffect.h"
#include "audio_fx/DissolveFadeOut.h"
#include "audio_fx/HitPieceShedder.h"
#include "audio_fx/LightIntensityFade.h"
#include "audio_fx/MeshFrameAnimator.h"
#include "audio_fx/OutlineEffect.h"
#include "audio_fx/ParticleEffectPlayer.h"
#include "audio_fx/ParticlePairToggle.h"
#include "audio_fx/RandomDecalSpawner.h"
#include "audio_fx/TimedMarkerEffect.h"
#include "audio_fx/TimedParticleEffect.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// A new effect component needs its own line here as well as its header above. The strings are
// separate from the class names: renaming a class leaves its registered name unchanged until the
// string is edited, and whatever looks the type up by the old string depends on that.
void RegisterEffectTypes() {
  engine::TypeRegistry::Register<OutlineEffect>("OutlineEffect");
  engine::TypeRegistry::Register<DissolveFadeOut>("DissolveFadeOut");
  engine::TypeRegistry::Register<HitPieceShedder>("HitPieceShedder");
  engine::TypeRegistry::Register<DissolveEffect>("DissolveEffect");
  engine::TypeRegistry::Register<LightIntensityFade>("LightIntensityFade");
  engine::TypeRegistry::Register<TimedParticleEffect>("TimedParticleEffect");
  engine::TypeRegistry::Register<ParticleEffectPlayer>("ParticleEffectPlayer");
  engine::TypeRegistry::Register<ParticlePairToggle>("ParticlePairToggle");
  engine::TypeRegistry::Register<AttachedParticleToggler>("AttachedParticleToggler");
  engine::TypeRegistry::Register<DecalSpawner>("DecalSpawner");
  engine::TypeRegistry::Register<RandomDecalSpawner>("RandomDecalSpawner");
  engine::TypeRegistry::Register<TimedMarkerEffect>("TimedMarkerEffect");
  engine::TypeRegistry::Register<MeshFrameAnimator>("MeshFrameAnimator");
  engine::TypeRegistry::Register<DamageNumberSpawner>("DamageNumberSpawner");
  engine::TypeRegistry::Register<DamageNumberLabel>("DamageNumberLabel");
}

}  // namespace game
