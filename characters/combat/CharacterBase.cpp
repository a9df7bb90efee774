/*
 * Runs a fighter's attack cycle. Awake looks up the components, Start lets the subclass prepare
 * and then begins the repeating scan, and each scan attacks a visible target in reach or passes
 * the nearest one to a hook. A replaced behaviour is disposed but kept in a retired list, which is
 * emptied at the start of a later scan or single shot, or on destruction. Death disposes the
 * behaviour and ends the scan.
 */
#include "characters/combat/CharacterBase.h"

#include "characters/projectiles/ProjectileAttackDefinition.h"

#include "characters/combat/AttackDefinition.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"

namespace game {

namespace {
template <class T>
T* FindOn(const engine::GameObject* go) {
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

CharacterBase::CharacterBase() = default;
CharacterBase::~CharacterBase() = default;

void CharacterBase::Serialize(engine::Archive& a) { a("targetLayerNames", targetLayerNames); }

void CharacterBase::Awake() {
  // Runs before the lookups below, so an override still sees null vitals, detector, animator and
  // listener.
  OnInitialize();
  attackAnimator_ = FindOn<IAttackAnimator>(gameObject());
  attackListener_ = FindOn<IAttackListener>(gameObject());
  vitals_ = GetComponent<LevelledVitals>();
  detector_ = GetComponent<TargetDetector>();
}

void CharacterBase::Start() {
  // Comes before scanning so that a behaviour built in OnStart exists at the first scan; without
  // one, a seen target only logs an error.
  OnStart();
  StartScanning();
}

void CharacterBase::OnDestroy() {
  DisposeAttackBehaviour();
  retired_.clear();
}

void CharacterBase::FireSingleShot() {
  // Must precede the attack: a behaviour retired during the shot may still be executing, so it has
  // to outlive PerformAttack.
  retired_.clear();
  PerformAttack();
}

void CharacterBase::StartScanning() {
  TargetDetector* d = detector_.get();
  if (!d) return;
  InvokeRepeating("ScanTargets", kFirstScanDelay, d->scanIntervalTime());
}

void CharacterBase::ScanTargets() {
  retired_.clear();
  TargetDetector::VisibleTargets visible =
      TargetDetector::GetVisibleTargets(detector_.get(), transform(), TargetMask());
  engine::GameObject* first = visible.Next();
  if (!first) {
    OnTargetNotInReach(nullptr);
    return;
  }
  if (!attackBehaviour_) {
    engine::Debug::LogError("CharacterBase.ScanTargets on '" + name() + "': a target is seen but there is no attack behaviour");
    return;
  }
  engine::Ref<engine::GameObject> nearest = first;
  // The first target that passes the reach test wins. If the nearest stands behind the character
  // and the second is ahead within range, the second is attacked and later ones are not tested.
  for (engine::GameObject* t = first; t; t = visible.Next()) {
    if (attackBehaviour_->IsInReach(*transform(), t->transform()->position())) {
      OnTargetInReach(t);
      return;
    }
  }
  OnTargetNotInReach(nearest.get());
}

void CharacterBase::OnTargetInReach(engine::GameObject* t) {
  target_ = t;
  PerformAttack();
}

void CharacterBase::PerformAttack() {
  if (attackBehaviour_) attackBehaviour_->PerformAttack(gameObject());
}

void CharacterBase::Attack(const engine::Vector3& velocity, engine::Transform* muzzle) {
  if (!vitals_ || !vitals_->stats || !muzzle) {
    // The conditions repeat the order of the test above, so stats is read only once vitals are
    // known to exist.
    engine::Debug::LogError("CharacterBase.Attack on '" + name() + "': " +
                            (!vitals_ ? "no vitals" : !vitals_->stats ? "no stats asset" : "no muzzle"));
    return;
  }
  // Thrown attack assets are the only ones fired from here; a character whose stats carry another
  // kind (or none) throws nothing.
  if (auto* thrown = dynamic_cast<ProjectileAttackDefinition*>(vitals_->stats->Attack.get()))
    thrown->FireFromMuzzle(gameObject(), muzzle, velocity, GetCharacterLayer());
}

int CharacterBase::TargetMask() const { return engine::LayerMask::GetMask(targetLayerNames); }

void CharacterBase::DisposeAttackBehaviour() {
  if (!attackBehaviour_) return;
  // The move empties attackBehaviour_ before Dispose runs, so a nested call during disposal
  // returns at the check above instead of disposing twice.
  std::unique_ptr<AttackBehaviour>& old = retired_.emplace_back(std::move(attackBehaviour_));
  old->Dispose();
}

void CharacterBase::OnKilled(engine::GameObject*, const DamageInfo&) {
  // The switch-off happens whatever an earlier step did.
  struct SwitchOff {
    CharacterBase* self;
    ~SwitchOff() { self->set_enabled(false); }
  } switchOff{this};
  DisposeAttackBehaviour();
  // A scan that kept running would log an error for each sighting, since the behaviour is already
  // gone.
  if (detector_) CancelInvoke("ScanTargets");
}

void CharacterBase::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  if (hit.IsCritical) chaseTarget = nullptr;
}

void CharacterBase::RebuildAttackBehaviour() {
  DisposeAttackBehaviour();
  // The animator and listener are found in Awake; a rebuild before that hands over null for both,
  // and the new behaviour would give no cues.
  attackBehaviour_ = CreateAttackBehaviour(attackAnimator_.get(), attackListener_.get());
}

void CharacterBase::ClearAttackBehaviour() { DisposeAttackBehaviour(); }

const AttackDefinition* CharacterBase::GetStatsAttack() const {
  const LevelledVitals* v = vitals_.get();
  const CharacterStats* s = v ? v->stats.get() : nullptr;
  return s ? s->Attack.get() : nullptr;
}

}  // namespace game
