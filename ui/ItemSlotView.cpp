#include "ui/ItemSlotView.h"

namespace game {

void ItemSlotView::OnSlotChanged(const InventorySlotChange& change) {
  if (!change.added) {
    if (change.kind == shownKind_) {
      shownKind_ = ItemKind::None;
      shownCount_ = 0;
    }
    return;
  }
  shownKind_ = change.kind;
  shownCount_ = change.amount ? change.amount->max : 0;
}

}  // namespace game
