/*
 * Changes the flag before running the callback, so a callback that reads isSet sees the new state;
 * an empty callback is logged and the change stands.
 */
#include "core/SetOnceFlag.h"

#include "engine/core/Debug.h"

namespace game {

namespace {
void Run(const SetOnceFlag::Callback& callback, const char* what) {
  if (!callback) {
    engine::Debug::LogError(std::string("SetOnceFlag.") + what + ": no callback to run (the flag has changed)");
    return;
  }
  callback();
}
}  // namespace

void SetOnceFlag::Set(const Callback& callback) {
  isSet_ = true;
  Run(callback, "Set");
}

void SetOnceFlag::Reset(const Callback& callback) {
  if (!isSet_) return;
  isSet_ = false;
  Run(callback, "Reset");
}

}  // namespace game
