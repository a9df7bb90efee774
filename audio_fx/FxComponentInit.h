#pragma once
// Relays two calls from scene wiring to a sibling effect with a two-step interface.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// An effect driven in two steps (for example set up, then play).
class ITwoStepEffect {
 public:
  virtual ~ITwoStepEffect() = default;
  virtual void StepOne() = 0;
  virtual void StepTwo() = 0;
};

class FxComponentInit : public engine::MonoBehaviour {
 public:
  void Awake() override;
  // The effect's second step.
  void CallSecond();
  // The effect's first step.
  void CallFirst();

  static void Reflect(engine::TypeBuilder<FxComponentInit>& t) {
    t.Method("CallSecond", &FxComponentInit::CallSecond);
    t.Method("CallFirst", &FxComponentInit::CallFirst);
  }

  engine::Ref<ITwoStepEffect> target;

 private:
  ITwoStepEffect* Target(const char* step) const;
};

}  // namespace game
