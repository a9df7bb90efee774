/*
 * Passes trigger hits and hide requests on to a discovery item found through a parent constraint.
 * Awake decides whether a link is wanted and Start resolves it. Without a link, later calls do
 * nothing.
 */
#include "world/items/ItemPickup.h"

#include "engine/animation/ParentConstraint.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "world/items/DiscoveryItem.h"

namespace game {

DiscoveryItem* ItemPickup::linkedItem() const { return linkedItem_.get(); }

void ItemPickup::Awake() {
  const ItemPickupSettings* settings = GetComponent<ItemPickupSettings>();
  // A missing settings component counts as tied.
  linked_ = !(settings && settings->untiedAtStart);
}

void ItemPickup::Start() {
  if (!linked_) return;
  const engine::ParentConstraint* constraint = GetComponent<engine::ParentConstraint>();
  // Only the first source is looked at; no constraint, no sources or an empty transform all end in
  // the error below.
  engine::Transform* source = constraint && constraint->sourceCount() > 0 ? constraint->GetSource(0).sourceTransform.get()
                                                                          : nullptr;
  DiscoveryItem* item = source ? source->GetComponentInChildren<DiscoveryItem>(true) : nullptr;
  if (!item) {
    engine::Debug::LogError("ItemPickup on '" + gameObject()->name() +
                            "': the parent constraint has no source holding a DiscoveryItem; the pickup stays unlinked");
    linked_ = false;
    return;
  }
  linkedItem_ = item;
}

void ItemPickup::OnTriggerEnter(engine::Collider*) { Collect(); }

void ItemPickup::Collect() {
  if (!linked_) return;
  // linked_ is already true between Awake and Start, while the item is still unset, so the pointer
  // needs its own test.
  if (DiscoveryItem* item = linkedItem_.get()) item->Collect();
}

void ItemPickup::HideWhenHidden() {
  if (!linked_) return;
  if (DiscoveryItem* item = linkedItem_.get()) item->HideWhenHidden();
}

}  // namespace game
