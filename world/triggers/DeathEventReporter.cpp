/*
 * Turns a character's death into texts of the kill library. Awake() caches the ICombatant found on
 * the same object; OnDeath() then tests the tags of victim and killer and fills the texts with
 * their Identity() values. Nothing is shown without the hub or the library. A null killer still
 * allows the texts that depend on the victim alone.
 */
#include "world/triggers/DeathEventReporter.h"

#include <optional>
#include <string>
#include <vector>

#include "characters/ICombatant.h"
#include "core/EventsMonitorHub.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

namespace {
ICombatant* CombatantOf(const engine::GameObject* go) {
  if (!go) return nullptr;
  for (engine::Component* c : go->GetComponents<engine::Component>())
    if (auto* combatant = dynamic_cast<ICombatant*>(c)) return combatant;
  return nullptr;
}
}  // namespace

void DeathEventReporter::Awake() {
  combatant_ = CombatantOf(gameObject());
  // OnDeath() tests this Ref before it uses the raw combatant_ pointer, which cannot itself tell
  // whether the component still exists.
  combatantComponent_ = dynamic_cast<engine::Component*>(combatant_);
}

void DeathEventReporter::OnDeath(engine::GameObject* killer) {
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("DeathEventReporter: there is no EventsMonitorHub (null reference)");
    return;
  }
  TextLibrary* kills = hub->Get<TriggerZoneTextLibrary>();
  if (!kills) return;
  const engine::GameObject* self = gameObject();
  const ICombatant* own = combatantComponent_ ? combatant_ : nullptr;
  auto identity = [](const ICombatant* c, const char* whose) -> std::optional<std::string> {
    if (!c) {
      engine::Debug::LogError(std::string("DeathEventReporter: the ") + whose + " has no ICombatant (null reference)");
      return std::nullopt;
    }
    return std::to_string(c->Identity());
  };
  const bool killerKnown = killer != nullptr;

  if (TagHelper::IsPlayer(self)) kills->Show(2);
  if (TagHelper::IsAnyOfTagsA(self) && killerKnown && TagHelper::IsAnyOfTagsB(killer)) {
    // Both identities are resolved before the check, so when both are missing each gets its own
    // error.
    const auto k = identity(CombatantOf(killer), "killer");
    const auto v = identity(own, "victim");
    if (!k || !v) return;
    kills->Show(0, std::vector<std::string>{*k, *v});
  }
  // A victim that matches HasTagB and IsAnyOfTagsB and is killed by the player shows 1, not 3,
  // because the chain stops here.
  if (TagHelper::HasTagB(self)) {
    if (const auto v = identity(own, "victim")) kills->Show(1, std::vector<std::string>{*v});
  } else if (TagHelper::IsAnyOfTagsB(self) && killerKnown && killer->CompareTag(TagHelper::kPlayerTag)) {
    if (const auto v = identity(own, "victim")) kills->Show(3, std::vector<std::string>{*v});
  } else if (TagHelper::IsAnyOfTagsB(self) && killerKnown && TagHelper::IsAnyOfTagsA(killer)) {
    const auto k = identity(CombatantOf(killer), "killer");
    const auto v = identity(own, "victim");
    if (k && v) kills->Show(4, std::vector<std::string>{*k, *v});
  }
}

}  // namespace game
