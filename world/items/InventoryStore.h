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
#include "world/items/IInventoryStore.h"
#include "world/items/IItemContainerView.h"
#include "world/items/InventoryChange.h"
#include "world/items/ItemContainer.h"
#include "world/items/ItemContainerQueries.h"
#include "world/items/SavedItemState.h"
#include "world/items/TeamMemberContainer.h"

namespace game {

class InventoryStore : public IInventoryStore {
 public:
  // Narration line shown when an item finds no place.
  static constexpr int kNoRoomLine = 23;

  explicit InventoryStore(const std::vector<IItemContainerView*>& views,
                          std::shared_ptr<IPrefabSpawner> spawner = std::make_shared<AddressablePrefabSpawner>());
  ~InventoryStore() override;
  InventoryStore(const InventoryStore&) = delete;
  InventoryStore& operator=(const InventoryStore&) = delete;

  // The player owns its row (once), holds the starter item when its primary slot is free, and
  // hears every container change through onContainerChanged until DetachPlayer.
  void AttachPlayer(IHudEntity* player, std::function<void(const ContainerChange&)> onContainerChanged = {}) override;
  void DetachPlayer(IHudEntity* player) override;
  bool TryJoinTeam(IHudEntity* member) override;
  bool LeaveTeam(IHudEntity* member) override;

  InventoryAddResult Add(ItemKind kind, std::shared_ptr<ItemAmount> amount, bool allowReplace) override;
  bool AddAmount(ItemKind kind, int n, bool allowReplace = true) override;
  bool AddAmount(ItemKind kind, const ItemAmount& amount, bool allowReplace = true) override;
  InventoryAddResult AddWithResult(ItemKind kind, int n) override;
  // With an owner: that owner's row only. Without: every row, then the reserve.
  bool HasItem(ItemKind kind, const IHudEntity* owner) const override;
  // Uses one item and refills its slot; the used item as a new slot model, or none.
  std::optional<InventorySlotModel> Remove(ItemKind kind, const IHudEntity* owner) override;
  IHudEntity* HolderOf(ItemKind kind) const override;
  bool CanTakeInPrimary(ItemKind kind) const override;
  void SetPrimary(ItemKind kind, int n) override;
  std::vector<ItemKind> PrimaryContainerKinds() const override;
  void DropAt(const engine::Vector3& position, ItemKind kind, int n) override;
  std::optional<InventorySlotModel> TakeReserveKept() override;
  void Unlock() override { lockedKindUnlocked_ = true; }
  bool IsUnlocked() const override { return lockedKindUnlocked_; }
  void RaiseReserveCapacity(int n) override { reserve_.RaiseCapacity(n); }
  bool HasReserve() const override { return reserve_.HasCapacity(); }
  int CountInReserve(ItemKind kind) const override { return reserve_.Count(kind); }
  IItemReserve& Reserve() override { return reserve_; }

  SavedItemState Snapshot() const override;
  // The i-th saved row goes to the i-th container; a member row without a re-created member gets
  // NoOwner. The state's rows are consumed.
  void Restore(SavedItemState* state) override;

  int AddChangedHandler(std::function<void(const InventoryChange&)> handler) override {
    return changed_.Add(std::move(handler));
  }
  void RemoveChangedHandler(int id) override { changed_.Remove(id); }
  void UnbindAll() override;

  const std::vector<std::unique_ptr<ItemContainer>>& containers() const override { return containers_; }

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
