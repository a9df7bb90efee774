/*
 * Keeps the kind and count a slot displays in step with inventory changes and logs each item that
 * arrives.
 */
#include "ui/ItemSlotView.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"

namespace game {

void ItemSlotView::OnSlotChanged(const InventorySlotChange& change) {
  if (!change.added) {
    // Removal of a kind other than the shown one is ignored, so it cannot wipe a newer item.
    if (change.kind == shownKind_) {
      shownKind_ = ItemKind::None;
      shownCount_ = 0;
    }
    return;
  }
  shownKind_ = change.kind;
  shownCount_ = change.amount ? change.amount->max : 0;
  if (shownKind_ != ItemKind::None)
    engine::Debug::Log("inventory: " + name() + " holds " + std::string(engine::EnumName(shownKind_)) + " (" +
                       std::to_string(shownCount_) + ")");
}

}  // namespace game
