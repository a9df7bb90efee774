/*
 * Puts a target on the highlight layer when the event names this component's own object, and back
 * on the default layer after a wait. The handler calls Switch, which starts the named coroutine
 * RestoreAfterWait, and that ends in Restore. restorePending_ tells OnDisable whether a switch
 * still has to be undone. Awake must run before the first switch, as it looks up both layers and
 * builds the wait.
 */
#include "audio_fx/TimedLayerSwitch.h"

#include <string>

#include "core/GameEvents.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"

namespace game {

void TimedLayerSwitch::Serialize(engine::Archive& a) {
  a("settings", settings);
  a("target", target);
}

void TimedLayerSwitch::Awake() {
  defaultLayer = engine::LayerMask::NameToLayer(kDefaultLayerName);
  switchedLayer = engine::LayerMask::NameToLayer(kSwitchedLayerName);
  // Built once, so a later change of the duration affects the repeat limit in Switch but not this
  // wait.
  if (settings) wait = engine::WaitForSeconds{settings->duration};
}

void TimedLayerSwitch::OnEnable() {
  GameEvents::PlayerTargetAcquired.Remove<&TimedLayerSwitch::OnTargetAcquired>(this);
  GameEvents::PlayerTargetAcquired.Add<&TimedLayerSwitch::OnTargetAcquired>(this);
}

void TimedLayerSwitch::OnDisable() {
  GameEvents::PlayerTargetAcquired.Remove<&TimedLayerSwitch::OnTargetAcquired>(this);
  // The restore wait dies with the component (disabled, deactivated or destroyed); a pending switch
  // is undone now instead of never. A target already gone has nothing to put back.
  if (!restorePending_) return;
  restorePending_ = false;
  if (target) target->set_layer(defaultLayer);
}

void TimedLayerSwitch::OnTargetAcquired(engine::GameObject* object) {
  if (object == gameObject()) Switch();
}

bool TimedLayerSwitch::Check(const char* step) const {
  if (!settings) {
    engine::Debug::LogError(std::string("TimedLayerSwitch.") + step + ": no settings on '" + name() + "'");
    return false;
  }
  if (!target) {
    engine::Debug::LogError(std::string("TimedLayerSwitch.") + step + ": no target on '" + name() + "'");
    return false;
  }
  return true;
}

void TimedLayerSwitch::Switch() {
  if (!Check("Switch")) return;
  const engine::DateTime now = engine::DateTime::Now();
  if (now < nextAllowed) return;
  // With a duration of 4 seconds, calls are ignored for 2. One at second 3 starts the wait afresh,
  // so the restore comes at second 7.
  nextAllowed = now.AddSeconds(settings->duration * 0.5);
  target->set_layer(switchedLayer);
  restorePending_ = true;
  // An earlier wait left running would end the new highlight too soon.
  StopCoroutine("RestoreAfterWait");
  StartCoroutine("RestoreAfterWait");
}

void TimedLayerSwitch::Restore() {
  if (!target) {
    engine::Debug::LogError("TimedLayerSwitch.Restore: no target on '" + name() + "'");
    return;
  }
  target->set_layer(defaultLayer);
}

engine::IEnumerator TimedLayerSwitch::RestoreAfterWait() {
  co_await wait;
  restorePending_ = false;
  Restore();
}

}  // namespace game
