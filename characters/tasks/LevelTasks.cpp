/*
 * Carries out level actions for behavior trees: switching trees on or off, storing shared level
 * objects in a result, raising an event, clearing a door's fire and disabling colliders, plus a
 * test for collisions by layer. The tree task gathers its trees on its first update, while the
 * collider task gathers in OnStart and acts in OnUpdate. Both keep Refs between runs and check
 * them for null before use. Serialize ties authored fields to their keys and leaves gathered lists
 * and collision marks out.
 */
#include "characters/tasks/LevelTasks.h"

#include "characters/PlayerController.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "world/objects/IDoorLock.h"

namespace game {

using engine::behavior::TaskStatus;

std::string_view BehaviorTreeName(BehaviorTreeId id) {
  switch (id) {
    case BehaviorTreeId::RangedMonster: return "RangedMonster";
    case BehaviorTreeId::LevelAmbience: return "LevelAmbience";
    case BehaviorTreeId::LevelScript: return "LevelScript";
  }
  // Reached only by a number cast to the enum without a matching member: 3, for instance, yields
  // an empty view.
  return {};
}

// --- StopBehaviorTreesTask ---

void StopBehaviorTreesTask::Apply(engine::BehaviorTree& tree) const {
  // enable wins over pause: pause is passed on only when the tree is being disabled.
  if (enable) tree.EnableBehavior();
  else tree.DisableBehavior(pause);
}

// The object's trees are gathered once, on the first run, so a tree component added later is not
// in the list.
TaskStatus StopBehaviorTreesTask::OnUpdate() {
  if (!collected_) {
    collected_ = true;
    for (engine::BehaviorTree* t : gameObject()->GetComponents<engine::BehaviorTree>()) trees_.emplace_back(t);
  }
  if (allExcept) {
    const std::string_view kept = BehaviorTreeName(kKeptTree);
    for (const engine::Ref<engine::BehaviorTree>& ref : trees_)
      if (engine::BehaviorTree* t = ref.get(); t && t->BehaviorName() != kept) Apply(*t);
    return TaskStatus::Success;
  }
  if (treeNames.empty()) return TaskStatus::Failure;
  for (BehaviorTreeId id : treeNames) {
    const std::string_view name = BehaviorTreeName(id);
    // A name that matches no tree is passed over, and the result is still Success.
    for (const engine::Ref<engine::BehaviorTree>& ref : trees_) {
      engine::BehaviorTree* t = ref.get();
      if (!t || t->BehaviorName() != name) continue;
      Apply(*t);
      break;
    }
  }
  return TaskStatus::Success;
}

void StopBehaviorTreesTask::Serialize(engine::Archive& a) {
  a("treeNames", treeNames);
  a("pause", pause);
  a("allExcept", allExcept);
  a("enable", enable);
}

// --- Getters ---

void GetStartColliderTask::OnStart() {
  GameManager* manager = GameManager::Instance();
  // Null is written too when there is no manager, so a collider from an earlier run does not
  // linger in the result.
  result.Set(manager ? manager->startCollider() : nullptr);
}

void GetStartColliderTask::Serialize(engine::Archive& a) { a("result", result); }

void GetPlayerInstanceTask::OnStart() {
  PlayerController* player = PlayerController::GetInstance();
  result.Set(player ? player->gameObject() : nullptr);
}

void GetPlayerInstanceTask::Serialize(engine::Archive& a) { a("result", result); }

// --- DeactivateNPCBadSpawnerTask ---

TaskStatus DeactivateNPCBadSpawnerTask::OnUpdate() {
  GameEvents::DeactivateMonsterSpawners.Raise();
  return TaskStatus::Success;
}

// --- StopDoorFireTask ---

TaskStatus StopDoorFireTask::OnUpdate() {
  IDoorLock* door = nullptr;
  // With the flag set, target is not looked at, even when the level has no fire door.
  if (useFireDoorInstance) door = IDoorLock::FireDoor();
  else if (engine::GameObject* go = target.get()) door = go->GetComponent<IDoorLock>();
  if (!door) return TaskStatus::Failure;
  door->ClearFireBlock();
  return TaskStatus::Success;
}

void StopDoorFireTask::Serialize(engine::Archive& a) {
  a("useFireDoorInstance", useFireDoorInstance);
  a("target", target);
}

// --- DisableCollidersTask ---

void DisableCollidersTask::OnStart() {
  engine::GameObject* resolved = ResolveTarget(target);
  // The same target again keeps the list as it is. An unresolved target also returns here, and
  // OnUpdate then works on whatever was gathered before.
  if (!resolved || (cached_ && resolved == cached_.get())) return;
  cached_ = resolved;
  for (engine::Collider* c : resolved->GetComponents<engine::Collider>()) colliders_.emplace_back(c);
  for (engine::Collider* c : resolved->GetComponentsInChildren<engine::Collider>(false)) colliders_.emplace_back(c);
}

TaskStatus DisableCollidersTask::OnUpdate() {
  for (const engine::Ref<engine::Collider>& ref : colliders_)
    if (engine::Collider* c = ref.get()) c->set_enabled(false);
  return TaskStatus::Success;
}

// The list and cached_ must be cleared together: with cached_ left set, the next OnStart on that
// object would return early and leave the list empty.
void DisableCollidersTask::OnReset() {
  target = engine::behavior::SharedGameObject();
  colliders_.clear();
  cached_ = nullptr;
}

void DisableCollidersTask::Serialize(engine::Archive& a) { a("target", target); }

// --- CollisionLayerConditional ---

TaskStatus CollisionLayerConditional::OnUpdate() {
  return collided_ ? TaskStatus::Success : TaskStatus::Failure;
}

void CollisionLayerConditional::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  // A layer index becomes one bit: layer 3 gives 1 << 3 = 8, which a mask of 40 (32 + 8) contains
  // and a mask of 32 does not.
  if (other && (layerMask.value & (1 << other->layer())) != 0) collided_ = true;
}

void CollisionLayerConditional::Serialize(engine::Archive& a) { a("layerMask", layerMask); }

}  // namespace game
