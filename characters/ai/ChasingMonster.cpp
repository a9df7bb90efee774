/*
 * Turns scan results into movement: the two target callbacks feed ChaseOrReturn, which either
 * takes a target through SetTarget or sends the monster to its start marker, with FollowController
 * doing the moving. chaseTarget is the shared state: Update turns toward it and LateUpdate chooses
 * between following and patrol by it. targetLocked shuts the scans out of that path, so LockTarget
 * calls SetTarget directly. Death and stun are read from the FollowController. A chase on a target
 * layer adds the monster to the GameManager's team list, and heading home removes it.
 */
#include "characters/ai/ChasingMonster.h"

#include <cmath>

#include "core/CharacterRegistry.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace game {

ChasingMonster::ChasingMonster() { targetLayerNames = {"Player", "Friend"}; }

int ChasingMonster::GetCharacterLayer() const { return engine::LayerMask::NameToLayer(kHostileLayer); }

void ChasingMonster::OnInitialize() {
  if (CharacterRegistry* registry = CharacterRegistry::Instance()) registry->Register(this, CharacterRegistry::kMonster);
  followController = GetComponent<FollowController>();
  animator = GetComponent<IMonsterAnimator>();
  agent_ = GetComponent<engine::AIPath>();
}

void ChasingMonster::OnStart() {
  // The base takes the animator, listener and vitals after OnInitialize: the attack is built now.
  RebuildAttackBehaviour();
}

void ChasingMonster::OnEnable() {
  // The flag keeps a repeated enable from adding the handler twice.
  if (subscribed_) return;
  GameEvents::LevelCompleted.Add<&ChasingMonster::OnLevelCompleted>(this);
  subscribed_ = true;
}

void ChasingMonster::OnDisable() {
  GameEvents::LevelCompleted.Remove<&ChasingMonster::OnLevelCompleted>(this);
  subscribed_ = false;
}

void ChasingMonster::OnDestroy() {
  GameEvents::LevelCompleted.Remove<&ChasingMonster::OnLevelCompleted>(this);
  subscribed_ = false;
  if (CharacterRegistry* registry = CharacterRegistry::Instance()) registry->Unregister(this);
  CharacterBase::OnDestroy();
}

// Without a FollowController the monster counts as alive, and likewise as not stunned.
bool ChasingMonster::isDead() const {
  const FollowController* f = followController.get();
  return f && f->isDead;
}

bool ChasingMonster::Stunned() const {
  const FollowController* f = followController.get();
  return f && f->IsStunned();
}

void ChasingMonster::ScanTargets() {
  if (Stunned()) return;
  CharacterBase::ScanTargets();
}

void ChasingMonster::PerformAttack() {
  if (Stunned()) return;
  CharacterBase::PerformAttack();
}

void ChasingMonster::OnTargetNotInReach(engine::GameObject* nearest) {
  const FollowController* f = followController.get();
  if (!nearest) ChaseOrReturn(f ? f->startMarker() : nullptr);
  else ChaseOrReturn(nearest->transform());
}

void ChasingMonster::OnTargetInReach(engine::GameObject* t) {
  ChaseOrReturn(t ? t->transform() : nullptr);
  CharacterBase::OnTargetInReach(t);
}

void ChasingMonster::OnDamaged(engine::GameObject* source, const DamageInfo& hit) {
  CharacterBase::OnDamaged(source, hit);
  // isDead is read after the base has handled the hit, so a hit that kills plays no hurt animation
  // and starts no alert.
  if (!isDead()) OnHurt();
}

bool ChasingMonster::IsOnTargetLayer(const engine::GameObject* object) const {
  if (!object) return false;
  const int layer = object->layer();
  // The range check comes first because shifting a 32-bit value by a negative count, or by 32 or
  // more, is undefined. Layer 9 tests bit 1u << 9, which is 512.
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(TargetMask()) & (1u << layer)) != 0;
}

void ChasingMonster::ChaseOrReturn(engine::Transform* destination) {
  if (targetLocked) return;
  if (!engine::IsAlive(destination)) return;
  FollowController* f = followController.get();
  if (!f) {
    engine::Debug::LogError("ChasingMonster on '" + name() + "': no FollowController on the object");
    return;
  }
  if (f->IsStunned()) return;
  // A scan that reports the target already chased ends here; otherwise it would play the alert
  // animation and log again.
  if (engine::Transform* current = chaseTarget.get(); current && current == destination) return;
  const int id = gameObject()->GetInstanceID();
  if (IsOnTargetLayer(destination->gameObject())) {
    if (GameManager* manager = GameManager::Instance()) manager->AddTeamMember(id);
    SetTarget(destination);
    return;
  }
  // A destination that is neither on a target layer nor the start marker changes nothing. On the
  // way home chaseTarget is null, so later empty scans come through here again; Follow ignores a
  // target it already has.
  if (destination == f->startMarker()) {
    if (chaseTarget) engine::Debug::Log("monster: " + name() + " heads home");
    chaseTarget = nullptr;
    if (GameManager* manager = GameManager::Instance()) manager->RemoveTeamMember(id);
    f->ReturnToStart();
  }
}

void ChasingMonster::SetTarget(engine::Transform* target) {
  chaseTarget = target;
  if (target) engine::Debug::Log("monster: " + name() + " chases " + target->gameObject()->name());
  if (IMonsterAnimator* a = animator.get()) {
    a->PlayAlert();
    a->SetLocomotionMode(0);
  }
  if (FollowController* f = followController.get()) f->FollowTarget(target);
}

void ChasingMonster::Update() {
  if (isDead() || Stunned()) return;
  TurnTowardsTarget();
}

void ChasingMonster::TurnTowardsTarget() {
  engine::Transform* target = chaseTarget.get();
  // While chasing, the monster's own turn wins over the agent's flat turn along the path, so a
  // target above or below it can be faced.
  if (engine::AIPath* agent = agent_.get()) agent->enableRotation = !target;
  if (!target) return;
  engine::Transform* t = transform();
  const engine::Vector3 direction = target->position() - t->position();
  if (direction.sqrMagnitude() < 1e-8f) return;
  // Not flattened: the monster pitches toward targets above or below it.
  const engine::Quaternion current = t->rotation();
  const engine::Quaternion wanted = engine::Quaternion::LookRotation(direction);
  // A quaternion and its negative are the same rotation, so the sign of the dot is dropped. The
  // limit 0.999999 is about 0.16 degrees.
  if (std::fabs(engine::Quaternion::Dot(current, wanted)) > 0.999999f) return;  // already facing it
  // The factor is a share of the remaining angle, not a speed: at 0.02 seconds a frame it is 5 *
  // 0.02 = 0.1, so the turn slows as it nears the target.
  t->set_rotation(engine::Quaternion::Slerp(current, wanted, kTurnRate * engine::Time::deltaTime()));
}

void ChasingMonster::LateUpdate() {
  if (engine::Time::frameCount() % kModeFrames != 0) return;
  UpdateMovementMode();
}

void ChasingMonster::UpdateMovementMode() {
  FollowController* f = followController.get();
  if (!f || f->isDead || f->IsStunned()) return;
  const IMovementAgent* m = f->mover();
  if (!m) return;
  if (chaseTarget) {
    if (!m->IsFollowing()) f->StopPatrol();
    return;
  }
  if (f->patrolOnStart && !m->IsPatrolling()) f->StartPatrol();
}

void ChasingMonster::OnHurt() {
  if (IMonsterAnimator* a = animator.get()) a->PlayHit();
  BecomeAlert();
}

void ChasingMonster::BecomeAlert() {
  // Hits during an alert do not prolong it: its end is timed from the hit that started it.
  if (Stunned() || isAlert) return;
  isAlert = true;
  if (TargetDetector* d = detector()) d->SetRange(kAlertRadius, kAlertAngle);
  Invoke(kEndAlert, kAlertSeconds);
}

void ChasingMonster::EndAlert() {
  if (TargetDetector* d = detector()) d->ResetRange();
  isAlert = false;
}

void ChasingMonster::OnLevelCompleted() {
  // The event may come from any thread's code: the work is the main thread's.
  engine::Ref<ChasingMonster> self(this);
  // The lambda holds a Ref instead of this, since the monster may be destroyed before the queue
  // runs; get() then gives null.
  MainThreadDispatcher::Enqueue([self] {
    if (ChasingMonster* m = self.get()) m->ReturnHome();
  });
}

void ChasingMonster::ReturnHome() {
  // Scanning stops first, so no later scan can start another chase after the monster has been sent
  // home.
  CancelInvoke(kScanTargets);
  if (isDead()) return;
  // Home is not a chase: the target goes and so does the place in the engaged list.
  chaseTarget = nullptr;
  targetLocked = false;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveTeamMember(gameObject()->GetInstanceID());
  if (FollowController* f = followController.get()) f->ReturnToStart();
}

void ChasingMonster::LockTarget(engine::Transform* target) {
  targetLocked = true;
  // A forced chase is a chase: the monster joins the engaged list like one that saw its target.
  if (target && IsOnTargetLayer(target->gameObject()))
    if (GameManager* manager = GameManager::Instance()) manager->AddTeamMember(gameObject()->GetInstanceID());
  SetTarget(target);
}

void ChasingMonster::ReleaseTarget() {
  // The lock goes first, since ChaseOrReturn, reached through the next call, does nothing while it
  // is set. The null stands for an empty scan and sends the monster home.
  targetLocked = false;
  OnTargetNotInReach(nullptr);
}

}  // namespace game
