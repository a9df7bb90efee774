/*
 * Keeps the doors the player is near and asks them to open. AddDoor lists a door and tries it at
 * once; a failure starts RetryRoutine, which polls doors_ until a door reports that it opened or
 * the list is empty. An opened door stays listed until RemoveDoor drops it, so its presence in
 * doors_ does not mean it is still shut.
 */
#include "world/objects/DoorProximitySensor.h"

#include "characters/PlayerController.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "world/objects/DoorController.h"

namespace game {

void DoorProximitySensor::Serialize(engine::Archive& a) {
  a("range", range);
  a("doorLayerName", doorLayerName);
  a("openedDoorLayerName", openedDoorLayerName);
}

void DoorProximitySensor::Awake() { player_ = GetComponent<PlayerController>(); }

void DoorProximitySensor::AddDoor(DoorController* door) {
  doors_.emplace_back(door);
  if (TryOpenDoor(door)) return;
  // Ends a routine already polling for an earlier door, so that a single one runs over the shared
  // list.
  StopRetry();
  retrying_ = true;
  StartCoroutine("RetryRoutine");
}

void DoorProximitySensor::RemoveDoor(DoorController* door) {
  for (auto it = doors_.begin(); it != doors_.end(); ++it)
    if (it->get() == door) {
      doors_.erase(it);
      break;
    }
  if (doors_.empty()) StopRetry();
}

void DoorProximitySensor::StopRetry() {
  StopCoroutine("RetryRoutine");
  retrying_ = false;
}

bool DoorProximitySensor::TryOpenDoor(DoorController* door) {
  if (!door) return false;
  engine::RaycastHit hit;
  const int mask = engine::LayerMask::GetMask(doorLayerName, openedDoorLayerName);
  if (!engine::Physics::Raycast(transform()->position(), transform()->forward(), hit, range, mask,
                                engine::QueryTriggerInteraction::Ignore))
    return false;
  engine::Collider* c = hit.collider();
  // The nearest hit must be this very door: another door standing in front of it makes the attempt
  // fail.
  if (!c || c->gameObject() != door->gameObject()) return false;
  return door->Refresh();
}

engine::IEnumerator DoorProximitySensor::RetryRoutine() {
  while (true) {
    // Destroyed doors are dropped: nothing can open them any more.
    std::erase_if(doors_, [](const engine::Ref<DoorController>& d) { return !d; });
    if (doors_.empty()) break;
    PlayerController* player = player_.get();
    if (player && player->State() == PlayerController::kStanding && doors_.size() == 1) {
      if (doors_.front()->Refresh()) break;
    } else {
      bool opened = false;
      for (size_t i = 0; i < doors_.size() && !opened; ++i) opened = TryOpenDoor(doors_[i].get());
      if (opened) break;
    }
    co_await engine::WaitForEndOfFrame{};
  }
  // The routine ended by itself here, so StopRetry has not cleared the flag.
  retrying_ = false;
}

}  // namespace game
