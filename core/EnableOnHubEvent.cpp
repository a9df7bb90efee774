/*
 * Connects a shared static event to one behaviour, with the subscription lasting from OnEnable to
 * OnDisable.
 */
#include "core/EnableOnHubEvent.h"

#include "core/GameEvents.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void EnableOnHubEvent::Serialize(engine::Archive& a) { a("target", target_); }

void EnableOnHubEvent::OnEnable() {
  // Removing first keeps a single subscription even if OnEnable runs twice without an OnDisable
  // between, so one confirmation is handled once.
  GameEvents::SubMenuConfirmed.Remove<&EnableOnHubEvent::OnSubMenuConfirmed>(this);
  GameEvents::SubMenuConfirmed.Add<&EnableOnHubEvent::OnSubMenuConfirmed>(this);
}

void EnableOnHubEvent::OnDisable() { GameEvents::SubMenuConfirmed.Remove<&EnableOnHubEvent::OnSubMenuConfirmed>(this); }

void EnableOnHubEvent::OnSubMenuConfirmed() {
  engine::Behaviour* target = target_.get();
  if (!target) {
    engine::Debug::LogError("EnableOnHubEvent '" + name() + "': no target behaviour to enable");
    return;
  }
  target->set_enabled(true);
}

}  // namespace game
