/*
 * Shows one line of the interaction text library. The player's entry and a call to the reflected
 * Trigger() take the same path, so they share the one-shot flag.
 */
#include "world/triggers/NarrationEventTrigger.h"

#include "core/EventsMonitorHub.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void NarrationEventTrigger::Serialize(engine::Archive& a) {
  a("lineId", lineId);
  a("onceOnly", onceOnly);
}

void NarrationEventTrigger::OnTriggerEnter(engine::Collider* other) {
  if (other && other->gameObject() && other->gameObject()->CompareTag(TagHelper::kPlayerTag)) Trigger();
}

void NarrationEventTrigger::Trigger() {
  if (onceOnly) {
    // The flag is used only with onceOnly; a repeating zone never sets it, and fired() stays false
    // there.
    if (fired_) return;
    fired_ = true;
  }
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("NarrationEventTrigger: there is no EventsMonitorHub (null reference)");
    return;
  }
  if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) lines->Show(lineId);
}

}  // namespace game
