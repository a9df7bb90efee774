/*
 * Tests and actions that behaviour trees run on combatants. The tasks with a target look up its
 * component in OnStart and keep it in a cached reference, which OnUpdate reads again at each tick,
 * so a component that has gone in between gives Failure. KillAllMonstersTask has no target and
 * works from the game manager's monsters root instead. Apart from the waiting stun test, each task
 * gives its result in a single update.
 */
#include "characters/tasks/CombatTasks.h"

#include <vector>

#include "characters/DamageInfo.h"
#include "characters/ICombatant.h"
#include "characters/IShotAttack.h"
#include "characters/ai/IMovementAgent.h"
#include "characters/combat/IDeathListener.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameManager.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

using engine::behavior::TaskStatus;

// --- CompareHealthPercentConditional ---

void CompareHealthPercentConditional::OnStart() { CacheTarget(combatant_, target); }

bool CompareHealthPercentConditional::Compare(HealthComparison op, int percent, int value) {
  switch (op) {
    case HealthComparison::LessThan: return percent < value;
    case HealthComparison::LessThanOrEqual: return percent <= value;
    case HealthComparison::Equal: return percent == value;
    case HealthComparison::NotEqual: return percent != value;
    case HealthComparison::GreaterThanOrEqual: return percent >= value;
    case HealthComparison::GreaterThan: return percent > value;
  }
  // Reached when the operation holds a number outside the enum, for instance from saved data; the
  // task then reports Failure.
  return false;
}

TaskStatus CompareHealthPercentConditional::OnUpdate() {
  ICombatant* c = combatant_.get();
  LevelledVitals* v = c ? c->Vitals() : nullptr;
  if (!v) return TaskStatus::Failure;
  // A maximum of 0 would divide into NaN, whose conversion to int is undefined.
  const float percent = v->MaxHealth() == 0.f ? v->HealthPercent() : v->CurrentHealth() / v->MaxHealth() * 100.f;
  // The cast drops the fraction before comparing: 101 of 200 health is 50.5 %, becomes 50, and so
  // passes LessThan 51.
  return Compare(operation, static_cast<int>(percent), healthToCompare.Value()) ? TaskStatus::Success
                                                                                 : TaskStatus::Failure;
}

void CompareHealthPercentConditional::OnReset() {
  operation = HealthComparison::LessThan;
  healthToCompare = engine::behavior::SharedInt(0);
}

void CompareHealthPercentConditional::Serialize(engine::Archive& a) {
  a("target", target);
  a("operation", operation);
  a("healthToCompare", healthToCompare);
}

// --- IsCombatantDeadConditional ---

void IsCombatantDeadConditional::OnStart() { CacheTarget(combatant_, target); }

TaskStatus IsCombatantDeadConditional::OnUpdate() {
  ICombatant* c = combatant_.get();
  // A missing combatant counts as not dead, so a tree cannot take an absent target for a killed
  // one.
  if (!c || c->IsAlive()) return TaskStatus::Failure;
  return TaskStatus::Success;
}

void IsCombatantDeadConditional::Serialize(engine::Archive& a) { a("target", target); }

// --- IsStunnedConditional ---

void IsStunnedConditional::OnStart() { CacheTarget(agent_, target); }

TaskStatus IsStunnedConditional::OnUpdate() {
  IMovementAgent* agent = agent_.get();
  if (!agent) return TaskStatus::Failure;
  const bool stunned = agent->IsStunned();
  // Running keeps the task active, so the stun is tested again at the next update until it ends.
  // Without wait the answer is given at once, and an unstunned agent means Failure here but
  // Success above.
  if (wait) return stunned ? TaskStatus::Running : TaskStatus::Success;
  return stunned ? TaskStatus::Success : TaskStatus::Failure;
}

// Only the target is cleared; wait keeps its value.
void IsStunnedConditional::OnReset() { target = engine::behavior::SharedGameObject(); }

void IsStunnedConditional::Serialize(engine::Archive& a) {
  a("target", target);
  a("wait", wait);
}

// --- KillAllMonstersTask ---

TaskStatus KillAllMonstersTask::OnUpdate() {
  GameManager* manager = GameManager::Instance();
  engine::GameObject* root = manager ? manager->monstersRoot() : nullptr;
  if (!root) return TaskStatus::Failure;
  // The living are collected before the first kill, because damage and death listeners may destroy
  // or deactivate objects while the list is being walked. Weak references let the loop below
  // notice those that have gone.
  std::vector<engine::Ref<engine::Component>> living;
  for (ICombatant* c : root->GetComponentsInChildren<ICombatant>(false))
    if (c->IsAlive()) living.emplace_back(dynamic_cast<engine::Component*>(c));
  for (const engine::Ref<engine::Component>& ref : living) {
    // A destroyed monster gives a null reference, and dynamic_cast turns null into null, so the
    // check below covers it.
    auto* c = dynamic_cast<ICombatant*>(ref.get());
    // One death notice per monster: one that died of an earlier kill in this pass is left alone.
    if (!c || !c->IsAlive()) continue;
    LevelledVitals* vitals = c->Vitals();
    if (!vitals) continue;
    DamageInfo hit;
    // The full maximum is enough whatever health is left: a monster at 30 of 200 is also hit for
    // 200.
    hit.Amount = vitals->MaxHealth();
    hit.IsCritical = false;
    hit.AttackType = kAttackType;
    // The vitals receive only the amount; the attack type and critical flag reach the death
    // listeners through hit.
    vitals->TakeDamage(hit.Amount);
    engine::GameObject* body = c->CharacterObject();
    if (!body) continue;
    // Copied for the same reason as the monsters: one listener's reaction may remove another
    // listener before its turn.
    std::vector<engine::Ref<engine::Component>> listeners;
    for (IDeathListener* l : body->GetComponents<IDeathListener>())
      listeners.emplace_back(dynamic_cast<engine::Component*>(l));
    for (const engine::Ref<engine::Component>& l : listeners)
      if (auto* listener = dynamic_cast<IDeathListener*>(l.get())) listener->OnKilled(gameObject(), hit);
  }
  // Also the result when no monster was alive; only a missing manager or root fails.
  return TaskStatus::Success;
}

// --- SingleShotAttackTask ---

void SingleShotAttackTask::OnStart() { CacheTarget(attack_, target); }

TaskStatus SingleShotAttackTask::OnUpdate() {
  IShotAttack* attack = attack_.get();
  if (!attack) return TaskStatus::Failure;
  // The call's outcome is not examined, so Success means that the shot was asked for, not that it
  // hit anything.
  attack->FireSingleShot();
  return TaskStatus::Success;
}

void SingleShotAttackTask::Serialize(engine::Archive& a) { a("target", target); }

}  // namespace game
