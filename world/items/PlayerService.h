#pragma once
// The level's items and team (its InventoryComponent behind it), reached through
// ServiceLocator<PlayerService> while the component lives. Owners are the player and the team
// members as the HUD knows them; none stands for "anyone".
#include <functional>
#include <optional>
#include <vector>

#include "core/IGameService.h"
#include "engine/math/Vector.h"
#include "world/items/IInventoryAccess.h"
#include "world/items/InventoryChange.h"
#include "world/items/InventorySlotModel.h"
#include "world/items/SavedItemState.h"

namespace game {

class IHudEntity;

// Initialize (the player's start calls it first) sets nothing up: the inventory is ready when its
// component wakes.
class PlayerService : public IInventoryAccess, public virtual IGameService {
 public:
  using ChangeHandler = std::function<void(const InventoryChange&)>;
  using ContainerHandler = std::function<void(const ContainerChange&)>;

  // The player owns its row and holds the starter item; onContainerChanged hears every row's
  // owner changes until ReleasePlayer.
  virtual void SetPlayer(IHudEntity* player, ContainerHandler onContainerChanged) = 0;
  virtual void ReleasePlayer(IHudEntity* player) = 0;
  virtual bool TryJoinTeam(IHudEntity* member) = 0;
  virtual bool LeaveTeam(IHudEntity* member) = 0;
  virtual bool AddItem(ItemKind kind, int count) = 0;
  virtual bool AddItem(ItemKind kind, const ItemAmount& amount) = 0;
  virtual bool AddItem(ItemKind kind, int count, bool allowReplace) = 0;
  virtual bool HasItem(ItemKind kind, const IHudEntity* owner) = 0;
  // Uses one item of the kind (of the owner's row when given); the used item, or none.
  virtual std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity* owner = nullptr) = 0;
  // The id removes the handler.
  virtual int AddInventoryChangedHandler(ChangeHandler handler) = 0;
  virtual void RemoveInventoryChangedHandler(int id) = 0;
  // Throwing is unlocked and a grenade is held.
  virtual bool CanThrow() = 0;
  // The inventory as it stands now, as a new snapshot.
  virtual SavedItemState Snapshot() = 0;
  virtual std::optional<InventorySlotModel> TakeReserveKept() = 0;
  virtual void EnableThrowing() = 0;
  virtual void UnlockLockedKind() = 0;
  // Puts back the inventory saved at the end of the previous level.
  virtual void Restore() = 0;
  virtual std::vector<ItemKind> PrimaryContainerKinds() = 0;
  virtual void DropAt(const engine::Vector3& position, ItemKind kind, int count) = 0;
  virtual InventoryAddResult AddItemWithResult(ItemKind kind, int count) = 0;
  virtual IHudEntity* HolderOf(ItemKind kind) = 0;
};

}  // namespace game
