/*
 * Maps the serialized step to a gameplay event when the player enters. Most valid steps raise
 * ObjectInteracted directly, while the announcing step starts a coroutine that waits for the team
 * list and raises GroupMemberSaved for its members. No entry is remembered.
 */
#include "world/triggers/TutorialTrigger.h"

#include "characters/ICombatant.h"
#include "core/CharacterContracts.h"
#include "core/GameManager.h"
#include "core/GameplayEventHub.h"
#include "core/SceneComponentCache.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
constexpr int kAnnounceStep = 1, kSilentStep = 4, kFirstStep = 1, kLastStep = 8;
}

void TutorialTrigger::Serialize(engine::Archive& a) { a("step", step); }

void TutorialTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject() || !other->gameObject()->CompareTag(TagHelper::kPlayerTag)) return;
  if (step < kFirstStep || step > kLastStep || step == kSilentStep) return;
  if (step == kAnnounceStep) {
    // The task is not awaited, so the trigger callback returns without waiting for the team list.
    engine::Forget(AnnounceTeamRoutine());
    return;
  }
  GameplayEventHub::ObjectInteracted.Raise(step);
}

engine::Task<void> TutorialTrigger::AnnounceTeamRoutine() {
  GameManager* manager = GameManager::Instance();
  SceneComponentCache* cache = manager ? manager->componentCache() : nullptr;
  if (!cache) {
    engine::Debug::LogError("TutorialTrigger: there is no level manager (null reference)");
    co_return;
  }
  const std::optional<FriendList> team = co_await cache->GetTeamFriendsAsync();
  // No value ends the routine here, while an empty list merely runs the loop zero times.
  if (!team) co_return;
  for (const engine::Ref<INpcFriend>& ref : *team) {
    INpcFriend* member = ref.get();
    // State is read after the wait, so a member defeated in the meantime is skipped.
    if (!member || member->IsDefeated() || !member->IsInTeam()) continue;
    auto* component = dynamic_cast<engine::Component*>(member);
    engine::GameObject* go = component ? component->gameObject() : nullptr;
    if (!go) continue;
    for (engine::Component* c : go->GetComponents<engine::Component>())
      if (auto* combatant = dynamic_cast<ICombatant*>(c)) {
        GameplayEventHub::GroupMemberSaved.Raise(combatant->Identity());
        // One report per member, even if several of its components implement ICombatant.
        break;
      }
  }
}

}  // namespace game
