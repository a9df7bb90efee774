/*
 * Drives the monster's movement agent and carries out its death. Awake finds the sibling
 * components and subscribes to the vitals; the start step then sizes the bar, makes the start
 * marker and sets the first movement mode. From there callers steer through FollowTarget,
 * ReturnToStart and the patrol methods, while Update picks walk or idle from what the agent
 * reports. OnKilled ends this by disabling the controller. The agent, animator and chase listener
 * are optional and checked before use.
 */
#include "characters/ai/FollowController.h"

#include "characters/combat/IAttackAnimator.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/InGameMessageService.h"
#include "core/PositionalCueService.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

namespace game {

void FollowController::Serialize(engine::Archive& a) {
  KillableCharacter::Serialize(a);
  a("followStopDistance", followStopDistance);
  a("followEnabled", followEnabled);
  a("patrolOnStart", patrolOnStart);
  a("healthBar", healthBar);
  a("deathCollider", deathCollider, "_boxCollider");
}

void FollowController::Awake() {
  animator_ = GetComponent<IMonsterAnimator>();
  LevelledVitals* v = vitals ? vitals.get() : GetComponent<LevelledVitals>();
  if (v) {
    // The source of the subscription is kept apart from vitals, so OnDestroy removes the handler
    // from the very object that has it.
    heardVitals_ = v;
    healthHandler_ = v->AddHealthChanged([this](float health) { OnHealthChanged(health); });
  }
  mover_ = GetComponent<IMovementAgent>();
  chaseListener_ = GetComponent<IChaseListener>();
}

void FollowController::OnDestroy() {
  if (LevelledVitals* v = heardVitals_.get()) v->HealthChanged.Remove(healthHandler_);
  // The marker is a separate object, so it has to be destroyed by hand along with the monster.
  if (engine::Transform* marker = startMarker_.get()) engine::Object::Destroy(marker->gameObject());
}

void FollowController::OnHealthChanged(float health) {
  if (IWorldValueBar* bar = healthBar.get()) bar->SetValue(health);
}

void FollowController::OnCharacterStart() {
  if (IWorldValueBar* bar = healthBar.get())
    if (LevelledVitals* v = vitals.get()) bar->SetMaximum(v->MaxHealth());
  CreateStartMarker();
  ResetMovement();
}

void FollowController::ResetMovement() {
  if (patrolOnStart) StartPatrol();
  else StopPatrol();
  // Patrol alone is enough to let the agent move: followEnabled false and patrolOnStart true gives
  // true.
  if (IMovementAgent* m = mover_.get()) m->SetCanMove(followEnabled || patrolOnStart);
}

void FollowController::CreateStartMarker() {
  engine::Vector3 centre = transform()->position();
  // The marker takes x and z from the renderer's bounds, or from the character's own position when
  // no renderer is found. A centre of (4, 1.5, 7) puts it at (4, 0, 7).
  if (const engine::Renderer* r = GetComponentInChildren<engine::Renderer>()) centre = r->bounds().center();
  engine::GameObject* marker = engine::GameObject::Create(name() + std::string(kStartMarkerSuffix));
  // On the ground plane whatever the floor under the character.
  marker->transform()->set_position({centre.x, 0.f, centre.z});
  if (engine::Transform* old = startMarker_.get()) engine::Object::Destroy(old->gameObject());
  startMarker_ = marker->transform();
}

void FollowController::Update() {
  if (isDead) return;
  IMonsterAnimator* a = animator_.get();
  const IMovementAgent* m = mover_.get();
  if (!a || !m) return;
  if (m->IsMoving()) a->PlayWalk();
  else a->PlayIdle();
}

void FollowController::FollowTarget(engine::Transform* target) {
  // With following off the chase listener is not told either. ReturnToStart has no such check.
  if (!followEnabled) return;
  if (IMovementAgent* m = mover_.get()) m->Follow(target, kFollowSlowdown, followStopDistance);
  if (IChaseListener* l = chaseListener_.get()) l->OnChaseStarted();
}

void FollowController::ReturnToStart() {
  if (IMovementAgent* m = mover_.get()) m->Follow(startMarker_.get(), kHomeSlowdown, kHomeEndReached);
  if (IMonsterAnimator* a = animator_.get()) a->SetLocomotionMode(1);
  if (IChaseListener* l = chaseListener_.get()) l->OnReturnStarted();
}

void FollowController::StartPatrol() {
  if (IMovementAgent* m = mover_.get()) m->StartPatrol(kHomeSlowdown, kHomeEndReached);
  if (IMonsterAnimator* a = animator_.get()) a->SetLocomotionMode(1);
}

void FollowController::StopPatrol() {
  if (IMovementAgent* m = mover_.get()) m->StopPatrol();
}

bool FollowController::IsStunned() const {
  const IMovementAgent* m = mover_.get();
  return m && m->IsStunned();
}

// Tests neither death nor stun, so a caller has to do that first, as ChasingMonster's method of
// the same name does.
void FollowController::UpdateMovementMode(bool hasTarget) {
  const IMovementAgent* m = mover_.get();
  if (!m) return;
  if (hasTarget) {
    if (!m->IsFollowing()) StopPatrol();
  } else if (patrolOnStart && !m->IsPatrolling()) {
    StartPatrol();
  }
}

void FollowController::PlayDeathAnimation(int attackType) {
  if (attackType == kKnockbackAttackType) {
    if (IMonsterAnimator* a = animator_.get()) a->PlayKnockbackDeath();
    return;
  }
  if (auto* death = GetComponent<IAttackAnimator>()) death->PlayDeath();
}

void FollowController::RestoreGravity() {
  engine::Rigidbody* b = GetComponent<engine::Rigidbody>();
  if (!b)
    if (engine::Transform* parent = transform()->parent()) b = parent->gameObject()->GetComponent<engine::Rigidbody>();
  if (!b || b->useGravity()) return;
  b->set_useGravity(true);
  // Just the vertical freeze is lifted; the other constraint bits stay as they were. A body that
  // already has gravity returned above with its constraints untouched.
  const int constraints = static_cast<int>(b->constraints()) & ~kFreezePositionY;
  b->set_constraints(static_cast<engine::RigidbodyConstraints>(constraints));
}

void FollowController::OnKilled(int attackType, engine::Object* killer) {
  // The last step holds whatever an earlier one did.
  struct SwitchOff {
    FollowController* self;
    // As a destructor this runs on each way out of OnKilled, an unwinding exception included, and
    // after the death collider is enabled.
    ~SwitchOff() { self->set_enabled(false); }
  } switchOff{this};

  // A missing manager or service is logged and the remaining steps still run.
  if (GameManager* manager = GameManager::Instance()) manager->RemoveTeamMember(gameObject()->GetInstanceID());
  else engine::Debug::LogError("FollowController.OnKilled on '" + name() + "': no level GameManager");
  KillableCharacter::OnKilled(attackType, killer);
  engine::Debug::Log("monster: " + name() + " died");
  GameEvents::CharacterDied.Raise();
  GameEvents::CharacterDeathReported.Raise();
  if (IMovementAgent* m = mover_.get()) {
    m->Stop();
    // By the agent's contract ClearStun resumes movement only for a living character, so it must
    // come after the base death or it could undo the Stop.
    m->ClearStun();
  }
  PlayDeathAnimation(attackType);
  const engine::Vector3 p = transform()->position();
  if (auto* cues = dynamic_cast<PositionalCueService*>(GameServices::Get(GameServiceId::PositionalCues)))
    cues->CueAt(p.x, p.y, p.z);
  else
    engine::Debug::LogError("FollowController.OnKilled on '" + name() + "': no PositionalCueService service");
  RestoreGravity();
  const auto* killerObject = dynamic_cast<const engine::GameObject*>(killer);
  // The killer may be handed over as a game object or as one of its components; with null both
  // casts give null and no message is said.
  if (!killerObject)
    if (const auto* c = dynamic_cast<const engine::Component*>(killer)) killerObject = c->gameObject();
  if (killerObject && TagHelper::IsPlayer(killerObject)) {
    if (auto* messages = dynamic_cast<InGameMessageService*>(GameServices::Get(GameServiceId::InGameMessages)))
      messages->Say(kKilledByPlayerMessage);
    else
      engine::Debug::LogError("FollowController.OnKilled on '" + name() + "': no InGameMessageService service");
  }
  if (engine::Collider* c = deathCollider.get()) c->set_enabled(true);
}

}  // namespace game
