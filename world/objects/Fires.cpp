/*
 * Shrinks fires step by step while the player holds an extinguisher on them, and lets the door's
 * fire burn visible targets. ShrinkRoutine, shared by FireHazard and DoorFire, moves progress_ and
 * the scale by the sign of direction_, which the trigger handlers flip as the player comes and
 * goes. Each class names the object to scale through ScaledTransform and ends the fire in its own
 * Finish. FireHazard destroys its object, while DoorFire disables itself and frees the blocked
 * door. Start has to run before any shrinking, since it finds the stats and computes the step.
 */
#include "world/objects/Fires.h"

#include <algorithm>
#include <cmath>

#include "audio_fx/FireSounds.h"
#include "characters/PlayerController.h"
#include "characters/combat/DamageDelivery.h"
#include "characters/combat/TargetDetector.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/EventsMonitorHub.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "world/objects/DoorController.h"

namespace game {

namespace {
// Within a step of float rounding of the full time.
constexpr float kProgressSlack = 1e-4f;

PlayerController* PlayerOf(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go || !go->CompareTag(TagHelper::kPlayerTag)) return nullptr;
  return go->GetComponent<PlayerController>();
}

bool IsPlayerCollider(engine::Collider* other) {
  return other && other->gameObject() && other->gameObject()->CompareTag(TagHelper::kPlayerTag);
}
}  // namespace

void FireSettings::Serialize(engine::Archive& a) { a("extinguishTime", extinguishTime); }

float FireStats::ExtinguishTime() const {
  if (const FireSettings* s = settings.get()) return s->extinguishTime;
  engine::Debug::LogError("FireStats on '" + gameObject()->name() + "': no settings (null reference)");
  // A time of 0 makes the fire go out at the first check of ShrinkRoutine.
  return 0.0f;
}

void FireStats::Serialize(engine::Archive& a) {
  a("settings", settings);
  a("minDamage", minDamage);
  a("maxDamage", maxDamage);
}

void ExtinguishableFire::Serialize(engine::Archive& a) { a("shrinkAxis", shrinkAxis); }

void ExtinguishableFire::ComputeShrinkStep() {
  const float time = fireStats_ ? fireStats_->ExtinguishTime() : 0.0f;
  // Spreads shrinkAxis over the full time. With steps of 0.1 s and a time of 5 s, each step takes
  // a fiftieth of it, so an axis height of 1 brings the flames from 1 to 0 in 50 steps. A time of
  // 0 would divide by zero, hence the whole axis as one step.
  shrinkStep_ = time > 0.0f ? shrinkAxis * (kStep / time) : shrinkAxis;
}

void ExtinguishableFire::RestartShrinking() {
  progress_ = 0.0f;
  running_ = true;
  // Two routines would both move progress_ and fight over the same scale, so the old one is
  // stopped first.
  if (routine_) StopCoroutine(routine_);
  routine_ = StartCoroutine(ShrinkRoutine());
}

engine::IEnumerator ExtinguishableFire::ShrinkRoutine() {
  const float time = fireStats_ ? fireStats_->ExtinguishTime() : 0.0f;
  // The scale is local to the routine and starts at full size, matching the progress_ of 0 set by
  // RestartShrinking.
  engine::Vector3 scale{1, 1, 1};
  for (;;) {
    // Every fire can be put out: the full time ends it whatever the flames' height.
    if (direction_ > 0 && progress_ >= time - kProgressSlack) {
      Finish();
      co_return;
    }
    // Reached only while regrowing: the flames are back at full size. Clearing running_ makes the
    // next attempt start a fresh routine.
    if (progress_ < 0.0f) {
      running_ = false;
      co_return;
    }
    progress_ += static_cast<float>(direction_) * kStep;
    scale -= shrinkStep_ * static_cast<float>(direction_);
    // The upper bound keeps regrowing flames from exceeding their full height when the last step
    // back takes progress_ below 0.
    if (scale.y > kOutHeight && scale.y <= 1.0f) {
      if (engine::Transform* t = ScaledTransform()) t->set_localScale(scale);
    }
    // Only the height counts here. An axis that shrinks it faster than 1 over the full time ends
    // the fire early.
    if (scale.y <= kOutHeight) {
      Finish();
      co_return;
    }
    co_await engine::WaitForSeconds{kStep};
  }
}

std::vector<engine::Ref<engine::ParticleSystem>> ExtinguishableFire::ActiveParticles(engine::GameObject* root) {
  std::vector<engine::Ref<engine::ParticleSystem>> out;
  if (!root) return out;
  for (engine::ParticleSystem* p : root->GetComponentsInChildren<engine::ParticleSystem>()) out.emplace_back(p);
  return out;
}

void ExtinguishableFire::StopParticles(std::vector<engine::Ref<engine::ParticleSystem>>& particles) {
  // Particles already emitted live out their time; only new ones stop.
  for (auto& p : particles)
    if (engine::ParticleSystem* ps = p.get()) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}

// FireHazard

void FireHazard::Awake() { fireSounds_ = GetComponent<FireSounds>(); }

void FireHazard::Start() {
  fireStats_ = GetComponent<FireStats>();
  // Collected once, so particle systems added later are not stopped with the fire.
  flames_ = ActiveParticles(gameObject());
  if (FireSounds* s = fireSounds_.get()) s->TurnOn();
  else engine::Debug::LogError("FireHazard on '" + gameObject()->name() + "': no FireSounds (null reference)");
  if (!fireStats_) engine::Debug::LogError("FireHazard on '" + gameObject()->name() + "': no FireStats (null reference)");
  ComputeShrinkStep();
}

void FireHazard::OnTriggerEnter(engine::Collider* other) {
  if (!IsPlayerCollider(other) || out_) return;
  player_ = PlayerOf(other);
  PlayerController* p = player_.get();
  if (!p || !p->TryUseExtinguisher(extinguishTarget.get())) return;
  direction_ = 1;
  if (running_) return;  // the running routine shrinks again
  RestartShrinking();
}

void FireHazard::OnTriggerExit(engine::Collider* other) {
  if (!IsPlayerCollider(other) || out_) return;
  // The routine keeps running and now regrows the flames from where they stand, so a quick return
  // does not start from zero.
  direction_ = -1;
  if (PlayerController* p = player_.get()) p->DetachExtinguisher();
}

void FireHazard::StartExtinguishing() {
  if (out_) return;
  RestartShrinking();
}

engine::Transform* FireHazard::ScaledTransform() {
  engine::GameObject* part = scaledPart.get();
  return part ? part->transform() : nullptr;
}

void FireHazard::Finish() {
  // Set first: from here on the trigger handlers ignore the player, and StartExtinguishing does
  // nothing.
  out_ = true;
  engine::Debug::Log("fire: " + gameObject()->name() + " put out");
  if (PlayerController* p = player_.get()) p->FinishExtinguishing();
  StopEffects();
}

void FireHazard::StopEffects() {
  StopParticles(flames_);
  // The fire's glow goes with it.
  if (engine::Light* glow = gameObject()->GetComponentInChildren<engine::Light>()) engine::Object::Destroy(glow);
  // The sound may finish after the hazard is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<FireHazard> self(this);
  if (FireSounds* s = fireSounds_.get()) {
    if (s->GetClipLength(SoundId::Fire) > 0.0f) {  // a fade that will end
      s->TurnOff([self] {
        if (FireHazard* f = self.get()) f->DestroySelf();
      });
      return;
    }
    s->TurnOff();
  }
  DestroySelf();  // nothing to fade: gone at once
}

void FireHazard::DestroySelf() { engine::Object::Destroy(gameObject()); }

void FireHazard::Serialize(engine::Archive& a) {
  ExtinguishableFire::Serialize(a);
  a("extinguishTarget", extinguishTarget);
  a("scaledPart", scaledPart);
}

// DoorFire

void DoorFire::Start() {
  fireStats_ = GetComponent<FireStats>();
  detector_ = gameObject()->GetComponentInChildren<TargetDetector>();
  flames_ = ActiveParticles(fireObject.get());
  if (!fireStats_) engine::Debug::LogError("DoorFire on '" + gameObject()->name() + "': no FireStats (null reference)");
  // The scan interval is read once here; changing it on the detector later does not alter the
  // rhythm of the burns.
  if (TargetDetector* d = detector_.get()) InvokeRepeating(kBurnCheck, kFirstBurnDelay, d->ScanIntervalTime);
  else engine::Debug::LogError("DoorFire on '" + gameObject()->name() + "': no TargetDetector (null reference)");
  ComputeShrinkStep();
}

void DoorFire::OnTriggerEnter(engine::Collider* other) {
  // Finish disables the component, so this check also turns the player away from a fire that is
  // out.
  if (!isActiveAndEnabled() || !IsPlayerCollider(other)) return;
  player_ = PlayerOf(other);
  if (!player_) return;
  playerInside_ = true;
  TryStartExtinguishing();
}

// Entering tries the extinguisher whichever way the player looks. While they stay, it is tried
// again only when they face the flames, for example after turning round inside the trigger.
void DoorFire::OnTriggerStay(engine::Collider* other) {
  if (!isActiveAndEnabled() || extinguishing_ || !playerInside_ || !player_ || !IsPlayerCollider(other)) return;
  engine::GameObject* flames = fireObject.get();
  if (flames && IsFacing(player_->transform(), flames->transform())) TryStartExtinguishing();
}

void DoorFire::OnTriggerExit(engine::Collider* other) {
  if (!IsPlayerCollider(other)) return;
  playerInside_ = false;
  // Lets BurnCheck do damage again while the flames grow back.
  extinguishing_ = false;
  direction_ = -1;
  if (PlayerController* p = player_.get()) p->DetachExtinguisher();
}

void DoorFire::TryStartExtinguishing() {
  PlayerController* p = player_.get();
  engine::GameObject* flames = fireObject.get();
  if (!p || !p->TryUseExtinguisher(flames ? flames->transform() : nullptr)) return;
  direction_ = 1;
  // A routine still regrowing the flames reads the new direction at its next step; a restart would
  // throw away the progress left.
  if (running_) return;
  extinguishing_ = true;
  RestartShrinking();
}

void DoorFire::StartExtinguishing() {
  if (out_) return;
  extinguishing_ = true;
  RestartShrinking();
}

bool DoorFire::IsFacing(const engine::Transform* viewer, const engine::Transform* target) {
  if (!viewer || !target) return false;
  const engine::Vector3 to = (target->position() - viewer->position()).normalized();
  // Both vectors have length 1, so the product is the cosine of the angle between them: 1 straight
  // ahead, 0 at a right angle.
  return engine::Vector3::Dot(to, viewer->forward()) >= kFacingDot;
}

float DoorFire::BurnAmount(int draw, float resistance) {
  // The fraction is cut off and the result never drops below 0: a draw of 7 against a resistance
  // of 2.5 gives 4, a draw of 3 against 5 gives 0.
  return std::max(0.0f, std::trunc(static_cast<float>(draw) - resistance));
}

DamageInfo DoorFire::ComputeBurnDamage(const FireStats* stats, const LevelledVitals* vitals) {
  // Drawn anew for each victim of each check. Missing stats give a draw of 0, and missing vitals
  // count as no resistance.
  const int draw = stats ? engine::Random::Range(stats->minDamage, stats->maxDamage) : 0;
  DamageInfo hit;
  hit.Amount = BurnAmount(draw, vitals ? vitals->Resistance() : 0.0f);
  hit.IsCritical = false;
  hit.AttackType = kBurnAttack;
  return hit;
}

PlayerController* DoorFire::GetPlayer(engine::GameObject* go) { return go ? go->GetComponent<PlayerController>() : nullptr; }

void DoorFire::BurnCheck() {
  // Nobody is burned while the fire is being put out.
  if (extinguishing_) return;
  engine::GameObject* flames = fireObject.get();
  const int mask = engine::LayerMask::GetMask(damageLayerNames[0], damageLayerNames[1]);
  auto targets = TargetDetector::GetVisibleTargets(detector_.get(), flames ? flames->transform() : nullptr, mask);
  while (engine::GameObject* victim = targets.Next()) Burn(victim);
}

void DoorFire::Burn(engine::GameObject* victim) {
  if (!victim) return;
  const DamageInfo hit = ComputeBurnDamage(fireStats_.get(), victim->GetComponent<LevelledVitals>());
  DeliverHit(gameObject(), victim, hit, engine::Vector3{});
}

engine::Transform* DoorFire::ScaledTransform() {
  engine::GameObject* flames = fireObject.get();
  return flames ? flames->transform() : nullptr;
}

void DoorFire::Finish() {
  out_ = true;
  engine::Debug::Log("fire: " + gameObject()->name() + " put out" +
                     (blockedDoor ? "; " + blockedDoor->gameObject()->name() + " is no longer blocked" : std::string()));
  if (PlayerController* p = player_.get()) p->FinishExtinguishing();
  // Ends the repeating burn started in Start.
  CancelInvoke(kBurnCheck);
  set_enabled(false);
  extinguishing_ = false;
  if (DoorController* door = blockedDoor.get()) {
    // The block has to go before Refresh, because a door whose blockState is not None does not
    // count as free to open.
    door->ClearFireBlock();
    door->Refresh();
  } else {
    engine::Debug::LogError("DoorFire on '" + gameObject()->name() + "': no blockedDoor (null reference)");
  }
  FinishEffects();
}

void DoorFire::FinishEffects() {
  StopParticles(flames_);
  flames_.clear();
  if (EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get()) {
    if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) {
      lines->Show(kOutLine);
      lines->Show(kOutSecondLine);
    }
  } else {
    engine::Debug::LogError("DoorFire.FinishEffects: there is no EventsMonitorHub (null reference)");
  }
  // The delay gives the particles still in the air time to fade, since StopParticles ended only
  // their emission.
  if (engine::GameObject* flames = fireObject.get()) engine::Object::Destroy(flames, kFlamesLinger);
}

void DoorFire::Serialize(engine::Archive& a) {
  ExtinguishableFire::Serialize(a);
  a("blockedDoor", blockedDoor);
  a("fireObject", fireObject);
  a("damageLayerNames", damageLayerNames);
}

}  // namespace game
