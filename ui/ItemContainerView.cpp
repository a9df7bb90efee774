/*
 * Looks up a row's slot views afresh on each request and reduces a container change to one flag
 * about its owner.
 */
#include "ui/ItemContainerView.h"

#include "engine/core/GameObject.h"
#include "ui/ItemSlotView.h"
#include "world/items/NoOwner.h"

namespace game {

std::vector<IItemSlotView*> ItemContainerView::SlotViews() {
  std::vector<IItemSlotView*> views;
  for (ItemSlotView* slot : gameObject()->GetComponentsInChildren<ItemSlotView>(true)) views.push_back(slot);
  return views;
}

void ItemContainerView::OnContainerChanged(const ContainerChange& change) {
  // A detach clears the flag even if the change still names an owner.
  ownerShown_ = change.attached && change.owner && !NoOwner::Is(change.owner);
}

}  // namespace game
