#pragma once
// The stock animator task that sets a trigger parameter: start caches the target's Animator (the
// target setting, or the task's own object when empty; looked up again only when the resolved
// object changes); update sets the trigger and succeeds, or warns and fails without an Animator.
#include "engine/behavior/Task.h"

namespace engine {
class Animator;
}

namespace engine::behavior {

class SetTrigger : public Action {
 public:
  static constexpr std::string_view kCategory = "Animator";
  static constexpr std::string_view kDescription = "Sets a trigger parameter to active or inactive. Returns Success.";

  // The GameObject that the task operates on. If null the task GameObject is used.
  SharedGameObject target;
  // The name of the trigger parameter.
  SharedString triggerName;

  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(Archive& a) override;

 protected:
  Animator* animator() const { return animator_.get(); }
  // The object the Animator was looked up on.
  GameObject* cachedObject() const { return animator_.object(); }
  int animatorLookups() const { return animator_.lookups(); }
  // Sets the trigger named by triggerName on the cached Animator (false without one).
  bool SetTheTrigger();

 private:
  CachedComponent<Animator> animator_;
};

}  // namespace engine::behavior
