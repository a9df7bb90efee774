#pragma once
// The level's inventory: builds the store from the user interface's container views when it
// wakes, serves it as the level's PlayerService while it lives, and restores the inventory saved
// at the end of the previous level (re-creating the members through the level's member spawner).
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Task.h"
#include "world/items/InventoryStore.h"
#include "world/items/PlayerService.h"

namespace game {

class ISaveGameProvider;

class InventoryComponent : public engine::MonoBehaviour, public PlayerService {
 public:
  static constexpr int kReadyPollMilliseconds = 100;

  // The living component, or null.
  static InventoryComponent* Current() { return current_.get(); }
  // Where Awake finds the save-game provider; null restores the progress service's.
  using SaveProviderLookup = ISaveGameProvider* (*)();
  static void SetSaveProviderLookup(SaveProviderLookup lookup) { saveProviderLookup_ = lookup; }

  void Awake() override;
  void OnDestroy() override;

  // The store; null before Awake, or when the views were missing.
  IInventoryStore* store() { return store_.get(); }
  bool isReady() const { return isReady_; }
  // For a store built before the component wakes (tests build the views themselves).
  void UseStore(std::unique_ptr<IInventoryStore> store);

  // Nothing to set up: the store exists from the wake on.
  void Initialize(const ServiceArgs&) override {}
  void SetPlayer(IHudEntity* player, ContainerHandler onContainerChanged) override;
  void ReleasePlayer(IHudEntity* player) override;
  bool TryJoinTeam(IHudEntity* member) override;
  bool LeaveTeam(IHudEntity* member) override;
  bool AddItem(ItemKind kind, int count) override;
  bool AddItem(ItemKind kind, const ItemAmount& amount) override;
  bool AddItem(ItemKind kind, int count, bool allowReplace) override;
  bool HasItem(ItemKind kind, const IHudEntity* owner) override;
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity* owner = nullptr) override;
  int AddInventoryChangedHandler(ChangeHandler handler) override;
  void RemoveInventoryChangedHandler(int id) override;
  bool CanThrow() override;
  SavedItemState Snapshot() override;
  std::optional<InventorySlotModel> TakeReserveKept() override;
  void EnableThrowing() override { throwingEnabled_ = true; }
  // Waits until the store exists.
  void UnlockLockedKind() override;
  void Restore() override;
  std::vector<ItemKind> PrimaryContainerKinds() override;
  void DropAt(const engine::Vector3& position, ItemKind kind, int count) override;
  InventoryAddResult AddItemWithResult(ItemKind kind, int count) override;
  IHudEntity* HolderOf(ItemKind kind) override;
  bool IsInventoryAvailable() override;
  void RaiseReserveCapacity(int capacity) override;
  int CountInReserve(ItemKind kind) override;
  IItemReserve* Reserve() override;

  // Adds the item once the store exists; ends with this component.
  engine::Task<bool> AddItemAsync(ItemKind kind, int count);

 private:
  static PlayerService* Source() { return current_.get(); }
  engine::Task<> WaitUntilReady(engine::CancellationToken token);
  engine::Task<> UnlockWhenReady(engine::CancellationToken token);

  ISaveGameProvider* saveProvider_ = nullptr;
  std::unique_ptr<IInventoryStore> store_;
  bool isReady_ = false;
  bool throwingEnabled_ = false;
  static ISaveGameProvider* ProgressSaveProvider();
  static inline engine::Ref<InventoryComponent> current_;
  static inline SaveProviderLookup saveProviderLookup_ = nullptr;
};

}  // namespace game
