/*
 * Switches on two scene-assigned targets: ActivateTarget acts at once, while EnableLater starts a
 * detached task that waits first.
 */
#include "core/DelayedBehaviourEnabler.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void DelayedBehaviourEnabler::Serialize(engine::Archive& a) {
  a("targetObject", targetObject);
  a("behaviour", behaviour);
}

void DelayedBehaviourEnabler::ActivateTarget() {
  if (!targetObject) {
    engine::Debug::LogError("DelayedBehaviourEnabler.ActivateTarget: no target object on '" + name() + "'");
    return;
  }
  targetObject->SetActive(true);
}

void DelayedBehaviourEnabler::EnableLater() {
  // The behaviour is passed by Ref at the time of the call, so assigning another one during the
  // wait does not change what this call enables.
  engine::Forget(EnableAfterDelay(behaviour, destroyCancellationToken()));
}

engine::Task<> DelayedBehaviourEnabler::EnableAfterDelay(engine::Ref<engine::Behaviour> target,
                                                        engine::CancellationToken token) {
  // Cancelled with this component: a destroyed enabler enables nothing later.
  co_await engine::Delay(kDelayMilliseconds, token);
  // Tested only after the wait, which covers both a field left empty and a behaviour destroyed in
  // the meantime.
  if (!target) {
    engine::Debug::LogError("DelayedBehaviourEnabler.EnableLater: no behaviour to enable");
    co_return;
  }
  target->set_enabled(true);
}

}  // namespace game
