/*
 * Sits between InventoryComponent, which forwards its calls here, and the store that carries them
 * out. Results come back as return values and as change notices. Attaching the player gives the
 * player's row its owner, adds and uses then work on the rows and the reserve, and Snapshot and
 * Restore carry the contents into the next level.
 */
#pragma once
// What the inventory component reaches of its store: team rows, the add/use rules, the reserve,
// drops, the snapshot kept between levels and the change listeners.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vector.h"
#include "world/items/IItemReserve.h"
#include "world/items/InventoryChange.h"
#include "world/items/ItemContainer.h"
#include "world/items/SavedItemState.h"

namespace game {

class IHudEntity;

class IInventoryStore {
 public:
  virtual ~IInventoryStore() = default;

  virtual void AttachPlayer(IHudEntity* player, std::function<void(const ContainerChange&)> onContainerChanged = {}) = 0;
  virtual void DetachPlayer(IHudEntity* player) = 0;
  virtual bool TryJoinTeam(IHudEntity* member) = 0;
  virtual bool LeaveTeam(IHudEntity* member) = 0;

  // A null amount becomes a default ItemAmount; allowReplace permits pushing out the item in the
  // player's second slot when nothing else has room.
  virtual InventoryAddResult Add(ItemKind kind, std::shared_ptr<ItemAmount> amount, bool allowReplace) = 0;
  virtual bool AddAmount(ItemKind kind, int n, bool allowReplace = true) = 0;
  virtual bool AddAmount(ItemKind kind, const ItemAmount& amount, bool allowReplace = true) = 0;
  virtual InventoryAddResult AddWithResult(ItemKind kind, int n) = 0;
  virtual bool HasItem(ItemKind kind, const IHudEntity* owner) const = 0;
  // A null owner searches the rows and then the reserve; a slot that loses its item is refilled by
  // the store's own rules.
  virtual std::optional<InventorySlotModel> Remove(ItemKind kind, const IHudEntity* owner) = 0;
  virtual IHudEntity* HolderOf(ItemKind kind) const = 0;
  virtual bool CanTakeInPrimary(ItemKind kind) const = 0;
  virtual void SetPrimary(ItemKind kind, int n) = 0;
  virtual std::vector<ItemKind> PrimaryContainerKinds() const = 0;
  virtual void DropAt(const engine::Vector3& position, ItemKind kind, int n) = 0;
  virtual std::optional<InventorySlotModel> TakeReserveKept() = 0;
  virtual void Unlock() = 0;
  virtual bool IsUnlocked() const = 0;
  virtual void RaiseReserveCapacity(int n) = 0;
  virtual bool HasReserve() const = 0;
  virtual int CountInReserve(ItemKind kind) const = 0;
  virtual IItemReserve& Reserve() = 0;

  virtual SavedItemState Snapshot() const = 0;
  // Takes the container entries out of state as it works, so they are gone for the caller
  // afterwards; null does nothing.
  virtual void Restore(SavedItemState* state) = 0;

  virtual int AddChangedHandler(std::function<void(const InventoryChange&)> handler) = 0;
  virtual void RemoveChangedHandler(int id) = 0;
  virtual void UnbindAll() = 0;

  // The container rows, player's first.
  virtual const std::vector<std::unique_ptr<ItemContainer>>& containers() const = 0;
};

}  // namespace game
