/*
 * Finds the object's discoverable in Awake and hands it to that discoverable's own registry in
 * Start.
 */
#include "characters/team/ManagerRegistration.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "persistence/DiscoverableObject.h"

namespace game {

void ManagerRegistration::Awake() { discoverable_ = GetComponent<DiscoverableObject>(); }

void ManagerRegistration::Start() {
  DiscoverableObject* discoverable = discoverable_.get();
  // The registry is reached through the discoverable, so either can be the missing one; the log
  // text tells the two cases apart.
  DiscoverablesRegistry* registry = discoverable ? discoverable->Registry.get() : nullptr;
  if (!registry) {
    engine::Debug::LogError("ManagerRegistration on '" + gameObject()->name() + "': " +
                            (discoverable ? "its discoverable has no registry" : "no discoverable component") +
                            " (null reference)");
    return;
  }
  registry->Register(discoverable);
}

}  // namespace game
