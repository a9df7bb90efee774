#pragma once
// A fixed row of inventory slots with an owner (none, NoOwner, the player or a team member).
// Slot 0 is the primary slot. An owner that is an engine object reads as none once destroyed.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "world/items/InventoryChange.h"
#include "world/items/InventorySlotModel.h"

namespace game {

class ItemContainer {
 public:
  explicit ItemContainer(size_t slotCount = 0);
  virtual ~ItemContainer() = default;

  engine::Event<const ContainerChange&>& Changed() { return changed_; }
  std::vector<InventorySlotModel>& slots() { return slots_; }
  const std::vector<InventorySlotModel>& slots() const { return slots_; }

  IHudEntity* owner() const;
  // Nothing when newOwner is the current owner; else the previous owner's detach notice, then
  // OnOwnerSet.
  void SetOwner(IHudEntity* newOwner);
  void NotifyOwnerDetached();
  bool HasNoRealOwner() const;

  int AddChangedHandler(std::function<void(const ContainerChange&)> handler) { return changed_.Add(std::move(handler)); }
  void RemoveChangedHandler(int id) { changed_.Remove(id); }
  // Every container listener, then every slot listener.
  void UnbindAll();
  void RemoveSlotHandler(const void* key);

 protected:
  virtual void OnOwnerSet();
  void RaiseAttached();

 private:
  engine::Event<const ContainerChange&> changed_;
  std::vector<InventorySlotModel> slots_;
  IHudEntity* owner_ = nullptr;
  engine::Ref<engine::Object> ownerLife_;
  bool ownerIsObject_ = false;
};

// The player's row: slot 0 takes categorized items, slot 1 is the one overwritten when an item
// finds no other place.
class PlayerItemContainer : public ItemContainer {
 public:
  using ItemContainer::ItemContainer;
};

}  // namespace game
