/*
 * Two global events set the arming flags, and a trigger entry then starts one coroutine that plays
 * the whole finale in order. The coroutine reports shots through the Fired handlers, while the
 * effect methods are also exposed by name for the weapon's animation. A missing reference is
 * logged and ends the step that needed it; in the coroutine that stops everything after it, and
 * what was already done stays done.
 */
#include "characters/combat/WeaponFireEffects.h"

#include <chrono>

#include "audio_fx/ParticleEffectPlayer.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/GameplayEventHub.h"
#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "input_camera/CameraShake.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"

namespace game {

// The trigger names are hashed once here, and the sequence passes the hashes to the animator.
WeaponFireEffects::WeaponFireEffects()
    : startTrigger_(engine::Animator::StringToHash(kStartTriggerName)),
      finalTrigger_(engine::Animator::StringToHash(kFinalTriggerName)) {}

void WeaponFireEffects::Missing(const char* what) const {
  engine::Debug::LogError("WeaponFireEffects on '" + gameObject()->name() + "': no " + what + " (null reference)");
}

// Both events outlive this object and hold a pointer to it, so each Add here needs its matching
// Remove in OnDestroy.
void WeaponFireEffects::Awake() {
  GameEvents::MonstersCleared.Add<&WeaponFireEffects::OnMonstersCleared>(this);
  GameplayEventHub::MessageDecoded.Add<&WeaponFireEffects::OnMessageDecoded>(this);
}

void WeaponFireEffects::OnDestroy() {
  GameEvents::MonstersCleared.Remove<&WeaponFireEffects::OnMonstersCleared>(this);
  GameplayEventHub::MessageDecoded.Remove<&WeaponFireEffects::OnMessageDecoded>(this);
  ClearFiredHandlers();
}

void WeaponFireEffects::OnMessageDecoded(int kind) {
  if (kind == kSolvedKind) puzzleSolved_ = true;
}

// An entry before arming is not remembered: a player already inside when the second condition is
// met must leave and enter again.
void WeaponFireEffects::OnTriggerEnter(engine::Collider* other) {
  if (sequenceStarted_ || !IsArmed() || !other) return;
  if (other->gameObject()->layer() != engine::LayerMask::NameToLayer(layerName)) return;
  engine::Forget(RunSequence());
}

engine::Task<> WeaponFireEffects::RunSequence() {
  const engine::CancellationToken token = destroyCancellationToken();
  // Set before the reference checks, so a run that stops early still counts and later entries do
  // not retry it.
  sequenceStarted_ = true;
  engine::Debug::Log("finale: started");
  GameEvents::WeaponSequenceStarted.Raise();
  engine::Behaviour* sequence = sequenceComponent.get();
  if (!sequence) {
    Missing("sequence component");
    co_return;
  }
  sequence->set_enabled(true);
  engine::Animator* animator = weaponAnimator.get();
  if (!animator) {
    Missing("weapon animator");
    co_return;
  }
  animator->SetTrigger(startTrigger_);
  for (const engine::Ref<engine::ParticleSystem>& ps : idleParticles)
    if (engine::ParticleSystem* p = ps.get()) p->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);

  // The first shot comes at once and the loop adds three, at 1.5, 3.0 and 4.5 s. The value 1
  // follows the fourth shot with no further wait, so completion comes at about 14.5 s.
  RaiseFired(0);
  for (int shot = 0; shot <= 2; ++shot) {
    co_await engine::Delay(std::chrono::milliseconds(kShotDelayMs), token);
    RaiseFired(0);
  }

  // References are resolved after the waits, and the sequence and animator are fetched again
  // below, because objects may have been destroyed meanwhile. Both objects are checked before
  // either is switched, so the swap never happens by half.
  engine::GameObject* hidden = hiddenAtEnd.get();
  engine::GameObject* shown = shownAtEnd.get();
  if (!hidden || !shown) {
    Missing(hidden ? "object shown at the end" : "object hidden at the end");
    co_return;
  }
  hidden->SetActive(false);
  shown->SetActive(true);
  if (engine::Behaviour* s = sequenceComponent.get()) s->gameObject()->SetActive(false);
  RaiseFired(1);
  if (engine::Animator* a = weaponAnimator.get()) a->SetTrigger(finalTrigger_);
  PlayFinalEffect();

  co_await engine::Delay(std::chrono::milliseconds(kCompletionDelayMs), token);
  // Raised before the progress service is looked up, so listeners hear of the completion even when
  // nothing can be committed. Without that service the end panel stays closed too.
  GameEvents::LevelCompleted.Raise();
  engine::Debug::Log("finale: level completed");
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IProgressService* progress = hub ? hub->Get<IProgressService>() : nullptr;
  if (!progress) {
    Missing("progress service");
    co_return;
  }
  progress->CommitLevel();
  if (!GameServices::OpenPanel(kEndPanel, {})) Missing("panel manager");
}

// Each missing reference returns before the final raise, so a shot is reported only when both the
// chosen variant and the camera shake exist.
void WeaponFireEffects::PlayShotEffect() {
  if (shotEffects.empty()) {
    Missing("shot effect");
    return;
  }
  // The empty check above is needed because an empty list has no valid index. The upper bound has
  // to be exclusive: three effects give 0, 1 or 2.
  ParticleEffectPlayer* variant = shotEffects[engine::Random::Range(0, static_cast<int>(shotEffects.size()))].get();
  if (!variant) {
    Missing("shot effect");
    return;
  }
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->virtualCamera() : nullptr;
  CameraShake* shake = camera ? camera->GetComponent<CameraShake>() : nullptr;
  if (!shake) {
    Missing("camera shake");
    return;
  }
  if (!variant->IsAnyAlive()) {
    variant->PlayAll();
    shake->Shake(kShotShake);
  }
  GameplayEventHub::WeaponShotFired.Raise();
}

// The effect plays before the camera is looked up, so unlike a normal shot it still shows when the
// shake is missing.
void WeaponFireEffects::PlayFinalEffect() {
  ParticleEffectPlayer* effect = finalEffect.get();
  if (!effect) {
    Missing("final effect");
    return;
  }
  effect->PlayAll();
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->virtualCamera() : nullptr;
  CameraShake* shake = camera ? camera->GetComponent<CameraShake>() : nullptr;
  if (!shake) {
    Missing("camera shake");
    return;
  }
  for (int i = 0; i < kFinalShakes; ++i) shake->Shake(kFinalShake);
}

// The arming and started flags are not archived, so a newly loaded component begins unarmed.
void WeaponFireEffects::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("layerName", layerName);
  a("shownAtEnd", shownAtEnd);
  a("hiddenAtEnd", hiddenAtEnd);
  a("idleParticles", idleParticles);
  a("sequenceComponent", sequenceComponent);
  a("weaponAnimator", weaponAnimator);
  a("shotEffects", shotEffects);
  a("finalEffect", finalEffect);
}

}  // namespace game
