/*
 * Reacts to the first player touch in a fixed sequence: raise the reserve capacity through
 * PlayerService, update the player's visual, play the sound, raise the collected event, then
 * destroy the object.
 */
#include "world/items/DiscoveryCollectible.h"

#include "audio_fx/CollectibleItemSounds.h"
#include "characters/PlayerController.h"
#include "core/GameplayEventHub.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "world/items/PlayerService.h"

namespace game {

void DiscoveryCollectible::Serialize(engine::Archive& a) {
  a("reserveCapacity", reserveCapacity);
  a("sounds", sounds);
}

void DiscoveryCollectible::OnTriggerEnter(engine::Collider* other) {
  if (taken_ || !other || !other->gameObject() || !other->gameObject()->CompareTag(TagHelper::kPlayerTag)) return;
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("DiscoveryCollectible: there is no PlayerService (null reference)");
    return;
  }
  // Set only once the service is found, so a touch without it leaves the pickup usable. From here
  // on further touches are ignored while the object awaits destruction.
  taken_ = true;
  items->RaiseReserveCapacity(reserveCapacity);
  // The player and the sounds are optional; the event is raised without them too.
  if (PlayerController* player = PlayerController::GetInstance()) player->ShowInventoryVisual();
  if (CollectibleItemSounds* s = sounds.get()) s->PlayAndDestroy();
  GameplayEventHub::ItemCollected.Raise(kCollectedId);
  engine::Debug::Log("pickup: " + gameObject()->name() + " opens the inventory");
  engine::Object::Destroy(gameObject());
}

}  // namespace game
