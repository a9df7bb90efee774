/*
 * Sets an animator trigger within a single update: OnStart fills the Animator cache, and OnUpdate
 * reads the trigger name through its setting and answers at once.
 */
#include "engine/behavior/animator/SetTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine::behavior {

void SetTrigger::OnStart() { CacheTarget(animator_, target); }

bool SetTrigger::SetTheTrigger() {
  Animator* a = animator_.get();
  if (!a) return false;
  a->SetTrigger(triggerName.Value());
  return true;
}

TaskStatus SetTrigger::OnUpdate() {
  if (SetTheTrigger()) return TaskStatus::Success;
  // Resolved again just for the warning's text; null when the task has no object either.
  GameObject* go = ResolveTarget(target);
  Debug::LogWarning("SetTrigger: no Animator on '" + (go ? go->name() : std::string("(none)")) + "'");
  return TaskStatus::Failure;
}

void SetTrigger::OnReset() {
  target = SharedGameObject();
  triggerName = SharedString();
}

void SetTrigger::Serialize(Archive& a) {
  a("target", target);
  a("triggerName", triggerName);
}

}  // namespace engine::behavior
