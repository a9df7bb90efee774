/*
 * Gives each PlayerService override here a body that ignores its arguments and returns the
 * plainest negative answer: false, zero, null, nullopt or an empty value. Nothing is stored, so
 * calls cannot influence one another and may come in any order. Because the methods are marked
 * override, a changed signature in the interface stops the build here instead of silently leaving
 * a stale method.
 */
#pragma once
// The do-nothing item service that test fakes derive from: no items, no throwing, an empty
// snapshot. A fake overrides only what it records.
#include "world/items/PlayerService.h"

namespace game::doubles {

class PlayerServiceDouble : public PlayerService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void SetPlayer(IHudEntity*, ContainerHandler) override {}
  void ReleasePlayer(IHudEntity*) override {}
  bool TryJoinTeam(IHudEntity*) override { return false; }
  bool LeaveTeam(IHudEntity*) override { return false; }
  // A false answer means refused, so CollectiblePickup::Collect leaves its pickup in the world. A
  // fake that overrides just one AddItem hides the other two when called through the fake's own
  // type; calls through PlayerService still reach them.
  bool AddItem(ItemKind, int) override { return false; }
  bool AddItem(ItemKind, const ItemAmount&) override { return false; }
  bool AddItem(ItemKind, int, bool) override { return false; }
  bool HasItem(ItemKind, const IHudEntity*) override { return false; }
  std::optional<InventorySlotModel> UseItem(ItemKind, const IHudEntity*) override { return std::nullopt; }
  int AddInventoryChangedHandler(ChangeHandler) override { return 0; }
  void RemoveInventoryChangedHandler(int) override {}
  bool CanThrow() override { return false; }
  SavedItemState Snapshot() override { return {}; }
  std::optional<InventorySlotModel> TakeReserveKept() override { return std::nullopt; }
  void EnableThrowing() override {}
  void UnlockLockedKind() override {}
  void Restore() override {}
  std::vector<ItemKind> PrimaryContainerKinds() override { return {}; }
  void DropAt(const engine::Vector3&, ItemKind, int) override {}
  InventoryAddResult AddItemWithResult(ItemKind, int) override { return {InventoryAddStatus::Failed, ItemKind::None}; }
  IHudEntity* HolderOf(ItemKind) override { return nullptr; }
  bool IsInventoryAvailable() override { return false; }
  void RaiseReserveCapacity(int) override {}
  int CountInReserve(ItemKind) override { return 0; }
  IItemReserve* Reserve() override { return nullptr; }
};

}  // namespace game::doubles
