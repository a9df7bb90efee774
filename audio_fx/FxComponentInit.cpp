/*
 * Awake finds the sibling effect, and each call goes through Target, which logs and returns null
 * when there is none, so the call is dropped. The order of the two steps is left to the caller.
 */
#include "audio_fx/FxComponentInit.h"

#include <string>

#include "engine/core/Debug.h"

namespace game {

void FxComponentInit::Awake() { target = GetComponent<ITwoStepEffect>(); }

ITwoStepEffect* FxComponentInit::Target(const char* step) const {
  ITwoStepEffect* t = target.get();
  if (!t) engine::Debug::LogError(std::string("FxComponentInit.") + step + ": '" + name() + "' has no two-step effect");
  return t;
}

void FxComponentInit::CallSecond() {
  if (ITwoStepEffect* t = Target("CallSecond")) t->StepTwo();
}

void FxComponentInit::CallFirst() {
  if (ITwoStepEffect* t = Target("CallFirst")) t->StepOne();
}

}  // namespace game
