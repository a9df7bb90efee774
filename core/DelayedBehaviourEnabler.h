#pragma once
// Scene-wired helpers: activate a target object now, or enable a behaviour one second later.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class DelayedBehaviourEnabler : public engine::MonoBehaviour {
 public:
  static constexpr int kDelayMilliseconds = 1000;

  void ActivateTarget();
  // Each call enables the behaviour once after the delay, unless this component is destroyed first.
  void EnableLater();

  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<DelayedBehaviourEnabler>& t) {
    t.Method("ActivateTarget", &DelayedBehaviourEnabler::ActivateTarget);
    t.Method("EnableLater", &DelayedBehaviourEnabler::EnableLater);
  }

  engine::Ref<engine::GameObject> targetObject;
  engine::Ref<engine::Behaviour> behaviour;

 private:
  static engine::Task<> EnableAfterDelay(engine::Ref<engine::Behaviour> target, engine::CancellationToken token);
};

}  // namespace game
