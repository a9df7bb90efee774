#pragma once
// The items of the player and the team members during a level: the container rows built from
// the views, the reserve, the add/use/refill rules, the drops into the world, and the snapshot
// kept between levels. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/AddressablePrefabSpawner.h"
#include "engine/core/Event.h"
#include "world/items/IItemContainerView.h"
#include "world/items/InventoryChange.h"
#include "world/items/ItemContainer.h"
#include "world/items/ItemContainerQueries.h"
#include "world/items/SavedItemState.h"
#include "world/items/TeamMemberContainer.h"

namespace game {

class InventoryStore {
 public:
  // Narration line shown when an item finds no place.
  static constexpr int kNoRoomLine = 23;

  explicit InventoryStore(const std::vector<IItemContainerView*>& views,
                          std::shared_ptr<IPrefabSpawner> spawner = std::make_shared<AddressablePrefabSpawner>());
  ~InventoryStore();
  InventoryStore(const InventoryStore&) = delete;
  InventoryStore& operator=(const InventoryStore&) = delete;

  // The player owns its row (once), holds the starter item when its primary slot is free, and
  // hears every container change through onContainerChanged until DetachPlayer.
  void AttachPlayer(IHudEntity* player, std::function<void(const ContainerChange&)> onContainerChanged = {});
  void DetachPlayer(IHudEntity* player);
  bool TryJoinTeam(IHudEntity* member);
  bool LeaveTeam(IHudEntity* member);

  InventoryAddResult Add(ItemKind kind, std::shared_ptr<ItemAmount> amount, bool allowReplace);
  bool AddAmount(ItemKind kind, int n, bool allowReplace = true);
  bool AddAmount(ItemKind kind, const ItemAmount& amount, bool allowReplace = true);
  InventoryAddResult AddWithResult(ItemKind kind, int n);
  // With an owner: that owner's row only. Without: every row, then the reserve.
  bool HasItem(ItemKind kind, const IHudEntity* owner) const;
  // Uses one item and refills its slot; the used item as a new slot model, or none.
  std::optional<InventorySlotModel> Remove(ItemKind kind, const IHudEntity* owner);
  IHudEntity* HolderOf(ItemKind kind) const;
  bool CanTakeInPrimary(ItemKind kind) const;
  void SetPrimary(ItemKind kind, int n);
  std::vector<ItemKind> PrimaryContainerKinds() const;
  void DropAt(const engine::Vector3& position, ItemKind kind, int n);
  std::optional<InventorySlotModel> TakeReserveKept();
  void Unlock() { lockedKindUnlocked_ = true; }
  bool IsUnlocked() const { return lockedKindUnlocked_; }
  void RaiseReserveCapacity(int n) { reserve_.RaiseCapacity(n); }
  bool HasReserve() const { return reserve_.HasCapacity(); }
  int CountInReserve(ItemKind kind) const { return reserve_.Count(kind); }
  IItemReserve& Reserve() { return reserve_; }

  SavedItemState Snapshot() const;
  // The i-th saved row goes to the i-th container; a member row without a re-created member gets
  // NoOwner. The state's rows are consumed.
  void Restore(SavedItemState* state);

  int AddChangedHandler(std::function<void(const InventoryChange&)> handler) { return changed_.Add(std::move(handler)); }
  void RemoveChangedHandler(int id) { changed_.Remove(id); }
  void UnbindAll();

  const std::vector<std::unique_ptr<ItemContainer>>& containers() const { return containers_; }

 private:
  struct PlacementResult {
    bool placed = false;
    ItemKind displaced = ItemKind::None;
  };

  void BuildContainers(const std::vector<IItemContainerView*>& views);
  PlayerItemContainer* PlayerContainer() const;
  ItemContainer* ContainerOf(const IHudEntity* owner) const;
  void AttachOwner(ItemContainer& container, IHudEntity* owner);
  void SubscribeOwner(ItemContainer& container, IHudEntity* owner);
  PlacementResult TryReplaceLower(ItemKind kind, const std::shared_ptr<ItemAmount>& amount);
  PlacementResult TryPutInFreeSlot(ItemKind kind, const std::shared_ptr<ItemAmount>& amount);
  bool PutInFirstEmptySlot(ItemKind kind, const std::shared_ptr<ItemAmount>& amount, bool categorized);
  ItemKind ReplaceInSlot(ItemKind kind, const std::shared_ptr<ItemAmount>& amount);
  ItemRecord ReplacementFor(const ItemContainer& container, bool categorized);
  void SpawnSlotItem(const InventorySlotModel& slot, const IHudEntity* owner);
  void RaiseChanged(InventoryChangeOp op, ItemKind kind, std::shared_ptr<ItemAmount> amount = nullptr);
  static void ShowNoRoomLine();

  std::vector<std::unique_ptr<ItemContainer>> containers_;
  std::shared_ptr<IPrefabSpawner> prefabSpawner_;
  ItemContainerQueries reserve_;
  engine::Event<const InventoryChange&> changed_;
  bool lockedKindUnlocked_ = false;
  IHudEntity* player_ = nullptr;
  std::vector<std::pair<ItemContainer*, int>> playerHandlerIds_;
};

}  // namespace game
