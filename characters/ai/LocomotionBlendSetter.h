/*
 * Exposes three methods by name, each driving the animator's locomotion parameter toward a fixed
 * value: 1 forward, 0 stop, -1 backward.
 */
#pragma once
// The stateless monster animator whose animation events set the locomotion value outright.
#include "characters/ai/AnimatorComponentLink.h"
#include "characters/ai/MonsterAnimator.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class LocomotionBlendSetter : public AnimatorComponentLink {
 public:
  static void Reflect(engine::TypeBuilder<LocomotionBlendSetter>& t) {
    // The strings are the names the methods are looked up by, so they must stay the same when a
    // method is renamed.
    t.Method("BlendForward", &LocomotionBlendSetter::BlendForward);
    t.Method("BlendStop", &LocomotionBlendSetter::BlendStop);
    t.Method("BlendBackward", &LocomotionBlendSetter::BlendBackward);
  }

  void BlendForward() { Set(1.f); }
  void BlendStop() { Set(0.f); }
  void BlendBackward() { Set(-1.f); }

 private:
  void Set(float value) {
    if (engine::Animator* a = animatorComponent.get())
      a->SetFloat(MonsterAnimator::locomotionParameter(), value, MonsterAnimator::kLocomotionDampTime,
                  engine::Time::deltaTime());
  }
};

}  // namespace game
