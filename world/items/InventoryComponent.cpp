/*
 * Forwards the level's inventory calls to a store and answers with a neutral value (false, 0,
 * null, empty) while there is none. Awake publishes the component as the PlayerService source and
 * builds the store from the views, unless UseStore supplied one before. isReady_ goes with a
 * non-null store_, and the waiting tasks rely on that when they use the store after the wait.
 * Restore runs on an existing store and needs a save-game provider, while OnDestroy unbinds the
 * listeners and withdraws the service.
 */
#include "world/items/InventoryComponent.h"

#include "core/GameManager.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"
#include "persistence/ISaveGameProvider.h"
#include "world/items/PrefabGridSpawner.h"

namespace game {

namespace {
constexpr const char* kWho = "InventoryComponent";
}

// Any link of the chain may still be missing while the game starts; the result is then null and
// not an error, and the caller decides what to do.
ISaveGameProvider* InventoryComponent::ProgressSaveProvider() {
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IProgressService* progress = hub ? hub->Get<IProgressService>() : nullptr;
  return progress ? progress->SaveGameProvider() : nullptr;
}

void InventoryComponent::Awake() {
  // Published before the store is built, so callers find a service even when the views are
  // missing; they then get the neutral answers.
  current_ = this;
  ServiceLocator<PlayerService>::SetSource(&InventoryComponent::Source);
  // A level loaded directly may wake before the progress service has its provider: Restore asks again.
  saveProvider_ = saveProviderLookup_ ? saveProviderLookup_() : ProgressSaveProvider();
  // A store handed over through UseStore before the wake is kept, and the views are not looked up.
  if (store_) {
    isReady_ = true;
    return;
  }
  IItemContainerViewSource* views = ServiceLocator<IItemContainerViewSource>::Get();
  if (!views) {
    engine::Debug::LogError(std::string(kWho) + ".Awake: there are no inventory views; the inventory stays unavailable");
    return;
  }
  store_ = std::make_unique<InventoryStore>(views->ContainerViews());
  isReady_ = true;
}

void InventoryComponent::UseStore(std::unique_ptr<IInventoryStore> store) {
  store_ = std::move(store);
  // Keeps the flag in step with the pointer: passing null makes the component unready again.
  isReady_ = store_ != nullptr;
}

void InventoryComponent::OnDestroy() {
  if (store_) store_->UnbindAll();
  // A component that woke later has taken over current_ and the service source, so the older one
  // must not clear them when it is destroyed.
  if (current_.getUnchecked() == this) {
    current_ = nullptr;
    ServiceLocator<PlayerService>::SetSource(nullptr);
  }
}

void InventoryComponent::SetPlayer(IHudEntity* player, ContainerHandler onContainerChanged) {
  if (store_) store_->AttachPlayer(player, std::move(onContainerChanged));
}
void InventoryComponent::ReleasePlayer(IHudEntity* player) {
  if (store_) store_->DetachPlayer(player);
}
bool InventoryComponent::TryJoinTeam(IHudEntity* member) { return store_ && store_->TryJoinTeam(member); }
bool InventoryComponent::LeaveTeam(IHudEntity* member) { return store_ && store_->LeaveTeam(member); }
bool InventoryComponent::AddItem(ItemKind kind, int count) { return store_ && store_->AddAmount(kind, count); }
bool InventoryComponent::AddItem(ItemKind kind, const ItemAmount& amount) { return store_ && store_->AddAmount(kind, amount); }
bool InventoryComponent::AddItem(ItemKind kind, int count, bool allowReplace) {
  return store_ && store_->AddAmount(kind, count, allowReplace);
}
bool InventoryComponent::HasItem(ItemKind kind, const IHudEntity* owner) { return store_ && store_->HasItem(kind, owner); }

std::optional<InventorySlotModel> InventoryComponent::UseItem(ItemKind kind, const IHudEntity* owner) {
  // For a given owner HasItem looks at that owner's row alone, so this test keeps the store's
  // Remove from falling through to the reserve.
  if (!store_ || !store_->HasItem(kind, owner)) return std::nullopt;
  return store_->Remove(kind, owner);
}

int InventoryComponent::AddInventoryChangedHandler(ChangeHandler handler) {
  // Without a store the handler is not kept for later, so subscribing has to wait until the store
  // exists.
  return store_ ? store_->AddChangedHandler(std::move(handler)) : 0;
}
void InventoryComponent::RemoveInventoryChangedHandler(int id) {
  if (store_) store_->RemoveChangedHandler(id);
}
// The null owner makes a grenade in any row or in the reserve count.
bool InventoryComponent::CanThrow() { return throwingEnabled_ && HasItem(ItemKind::Grenade, nullptr); }
SavedItemState InventoryComponent::Snapshot() { return store_ ? store_->Snapshot() : SavedItemState{}; }
std::optional<InventorySlotModel> InventoryComponent::TakeReserveKept() {
  return store_ ? store_->TakeReserveKept() : std::nullopt;
}

void InventoryComponent::UnlockLockedKind() {
  if (isReady_) {
    store_->Unlock();
    return;
  }
  // The task runs on by itself and polls under the component's destroy token, so an unlock asked
  // for too early is carried out later and not lost.
  engine::Forget(UnlockWhenReady(destroyCancellationToken()));
}

engine::Task<> InventoryComponent::WaitUntilReady(engine::CancellationToken token) {
  while (!isReady_) co_await engine::Delay(kReadyPollMilliseconds, token);
}

engine::Task<> InventoryComponent::UnlockWhenReady(engine::CancellationToken token) {
  co_await WaitUntilReady(token);
  store_->Unlock();
}

engine::Task<bool> InventoryComponent::AddItemAsync(ItemKind kind, int count) {
  co_await WaitUntilReady(destroyCancellationToken());
  co_return store_->AddAmount(kind, count);
}

void InventoryComponent::Restore() {
  if (!store_) return;
  if (!saveProvider_) saveProvider_ = saveProviderLookup_ ? saveProviderLookup_() : ProgressSaveProvider();
  if (!saveProvider_) {
    engine::Debug::LogError(std::string(kWho) + ".Restore: there is no save-game provider; nothing saved is restored");
    return;
  }
  std::optional<SavedItemState> snapshot = saveProvider_->GetInventorySnapshot();
  // Nothing saved leaves the inventory as it stands.
  if (!snapshot) return;
  // Without a member spawner the player's row and the reserve still come back; only the members
  // are not re-created.
  GameManager* manager = GameManager::Instance();
  engine::GameObject* spawnerObject = manager ? manager->memberSpawner() : nullptr;
  // Spawning has to come before the store's Restore, which reads the owner from the entries and
  // removes them from the snapshot as it goes.
  if (auto* spawner = spawnerObject ? spawnerObject->GetComponent<PrefabGridSpawner>() : nullptr)
    spawner->SpawnForEntries(*snapshot);
  store_->Restore(&*snapshot);
}

std::vector<ItemKind> InventoryComponent::PrimaryContainerKinds() {
  return store_ ? store_->PrimaryContainerKinds() : std::vector<ItemKind>{};
}
void InventoryComponent::DropAt(const engine::Vector3& position, ItemKind kind, int count) {
  if (store_) store_->DropAt(position, kind, count);
}
InventoryAddResult InventoryComponent::AddItemWithResult(ItemKind kind, int count) {
  // Failed has to be spelled out, because a default InventoryAddResult means Accepted.
  return store_ ? store_->AddWithResult(kind, count) : InventoryAddResult{InventoryAddStatus::Failed, ItemKind::None};
}
IHudEntity* InventoryComponent::HolderOf(ItemKind kind) { return store_ ? store_->HolderOf(kind) : nullptr; }
bool InventoryComponent::IsInventoryAvailable() { return store_ && store_->HasReserve(); }
void InventoryComponent::RaiseReserveCapacity(int capacity) {
  if (store_) store_->RaiseReserveCapacity(capacity);
}
int InventoryComponent::CountInReserve(ItemKind kind) { return store_ ? store_->CountInReserve(kind) : 0; }
IItemReserve* InventoryComponent::Reserve() { return store_ ? &store_->Reserve() : nullptr; }

}  // namespace game
