/*
 * Passes the serialized itemId to GameplayEventHub::ItemCollected when a player-tagged collider
 * enters; no state is kept, so a later entry raises the same id again.
 */
#include "world/triggers/ItemCollectedTrigger.h"

#include "core/GameplayEventHub.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void ItemCollectedTrigger::Serialize(engine::Archive& a) { a("itemId", itemId); }

void ItemCollectedTrigger::OnTriggerEnter(engine::Collider* other) {
  if (other && other->gameObject() && other->gameObject()->CompareTag(TagHelper::kPlayerTag))
    GameplayEventHub::ItemCollected.Raise(itemId);
}

}  // namespace game
