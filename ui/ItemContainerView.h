#pragma once
// One inventory row on screen (the player's, or a team member's): its slots are the slot views
// among its object's children, in order; it shows whether a real owner holds the row.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "world/items/IItemContainerView.h"

namespace game {

class ItemContainerView : public engine::MonoBehaviour, public IItemContainerView {
 public:
  void Serialize(engine::Archive& a) override { a("isPlayerRow", isPlayerRow); }

  bool IsPlayerRow() const override { return isPlayerRow; }
  std::vector<IItemSlotView*> SlotViews() override;
  void OnContainerChanged(const ContainerChange& change) override;
  void OnChanceMarkChanged(bool value) override { chanceMark_ = value; }
  void OnSecondMarkChanged(bool value) override { secondMark_ = value; }
  void OnAmmoCountChanged(int count) override { ammoCount_ = count; }

  bool ownerShown() const { return ownerShown_; }

  bool isPlayerRow = false;

 private:
  bool ownerShown_ = false;
  bool chanceMark_ = false;
  bool secondMark_ = false;
  int ammoCount_ = 0;
};

}  // namespace game
