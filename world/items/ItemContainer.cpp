/*
 * Tracks who owns a row of slots and tells listeners when that changes. Owner reads go through
 * owner(), so a destroyed owner counts as none in the notices, in SetOwner and in HasNoRealOwner
 * alike.
 */
#include "world/items/ItemContainer.h"

#include "world/items/NoOwner.h"

namespace game {

ItemContainer::ItemContainer(size_t slotCount) : slots_(slotCount) {}

IHudEntity* ItemContainer::owner() const {
  if (ownerIsObject_ && !ownerLife_) return nullptr;
  return owner_;
}

void ItemContainer::SetOwner(IHudEntity* newOwner) {
  IHudEntity* previous = owner();
  if (newOwner == previous) return;
  // Sent before owner_ changes, so a handler that asks for owner() still sees the one leaving.
  if (previous && changed_.count() > 0) changed_.Invoke(ContainerChange{false, previous});
  owner_ = newOwner;
  auto* object = dynamic_cast<engine::Object*>(newOwner);
  // Kept apart from the Ref, which is empty both for a destroyed owner and for one that is no
  // engine object.
  ownerIsObject_ = object != nullptr;
  ownerLife_ = object;
  OnOwnerSet();
}

void ItemContainer::OnOwnerSet() { RaiseAttached(); }

void ItemContainer::RaiseAttached() {
  if (changed_.count() > 0) changed_.Invoke(ContainerChange{true, owner()});
}

void ItemContainer::NotifyOwnerDetached() {
  IHudEntity* current = owner();
  if (current && changed_.count() > 0) changed_.Invoke(ContainerChange{false, current});
}

bool ItemContainer::HasNoRealOwner() const {
  IHudEntity* current = owner();
  return !current || NoOwner::Is(current);
}

void ItemContainer::UnbindAll() {
  changed_.Clear();
  for (auto& slot : slots_) slot.UnsubscribeAll();
}

void ItemContainer::RemoveSlotHandler(const void* key) {
  for (auto& slot : slots_) slot.Unsubscribe(key);
}

}  // namespace game
