/*
 * Holds the level's items in rows of slots plus a reserve, and decides where a new item goes and
 * what refills a used slot. The rows are built once and keep the order of the views, which steers
 * the searches and the matching of saved entries. Slot changes reach the slot's view and owner
 * through the slot model, while changed_ reports items added to or used from slots. Items pushed
 * out go to the reserve or are spawned as pickups. An owner has to be set before its row is
 * filled, since the choice of item depends on the owner.
 */
#include "world/items/InventoryStore.h"

#include "core/EventsMonitorHub.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Debug.h"
#include "world/items/ITeamMember.h"
#include "world/items/ItemKindAttributes.h"
#include "world/items/NoOwner.h"
#include "world/items/TeamMemberContainer.h"

namespace game {

namespace {

// Compares the exact dynamic type, so a class derived from PlayerItemContainer would not count;
// this also makes the static_cast in PlayerContainer valid.
bool IsExactlyPlayerRow(const ItemContainer& c) { return typeid(c) == typeid(PlayerItemContainer); }
bool IsExactlyMemberRow(const ItemContainer& c) { return typeid(c) == typeid(TeamMemberContainer); }

std::shared_ptr<ItemAmount> NewAmount(int n) { return std::make_shared<ItemAmount>(n); }

bool HasCategory(const ItemRecord& r, int category) { return ItemKindAttributes::HasSlotCategory(r.kind, category); }

}  // namespace

InventoryStore::InventoryStore(const std::vector<IItemContainerView*>& views, std::shared_ptr<IPrefabSpawner> spawner)
    : prefabSpawner_(std::move(spawner)) {
  BuildContainers(views);
}

InventoryStore::~InventoryStore() { UnbindAll(); }

void InventoryStore::BuildContainers(const std::vector<IItemContainerView*>& views) {
  for (IItemContainerView* view : views) {
    if (!view) continue;
    const std::vector<IItemSlotView*> slotViews = view->SlotViews();
    std::unique_ptr<ItemContainer> container;
    if (view->IsPlayerRow()) {
      container = std::make_unique<PlayerItemContainer>(slotViews.size());
    } else {
      auto member = std::make_unique<TeamMemberContainer>(slotViews.size());
      member->ChanceMarkChanged().Add([view](bool v) { view->OnChanceMarkChanged(v); });
      member->SecondMarkChanged().Add([view](bool v) { view->OnSecondMarkChanged(v); });
      member->AmmoCountChanged().Add([view](int n) { view->OnAmmoCountChanged(n); });
      container = std::move(member);
    }
    container->Changed().Add([view](const ContainerChange& change) { view->OnContainerChanged(change); });
    for (size_t i = 0; i < slotViews.size(); ++i) {
      IItemSlotView* slotView = slotViews[i];
      auto& slot = container->slots()[i];
      // Assigning the model replaces the slot's listeners too, so the view has to subscribe after
      // this line. A null slot view still takes up a slot, with an empty table and no listener,
      // which keeps slot and view indexes equal.
      slot = InventorySlotModel(slotView ? slotView->PrefabTable() : std::vector<ItemPrefabEntry>{});
      if (slotView) slot.Subscribe(slotView, [slotView](const InventorySlotChange& c) { slotView->OnSlotChanged(c); });
    }
    containers_.push_back(std::move(container));
  }
}

PlayerItemContainer* InventoryStore::PlayerContainer() const {
  for (const auto& c : containers_)
    if (IsExactlyPlayerRow(*c)) return static_cast<PlayerItemContainer*>(c.get());
  return nullptr;
}

ItemContainer* InventoryStore::ContainerOf(const IHudEntity* owner) const {
  for (const auto& c : containers_)
    if (c->owner() == owner) return c.get();
  return nullptr;
}

// The IHudEntity address is the key: a second call for the same owner replaces the handler, and
// removing it needs that same pointer.
void InventoryStore::SubscribeOwner(ItemContainer& container, IHudEntity* owner) {
  if (!owner) return;
  auto* object = dynamic_cast<engine::Object*>(owner);
  engine::Ref<engine::Object> life = object;
  const bool isObject = object != nullptr;
  for (auto& slot : container.slots()) {
    slot.Subscribe(owner, [owner, life, isObject](const InventorySlotChange& change) {
      // An owner that is an engine object may be destroyed while still subscribed, so its
      // reference is tested before the raw pointer is used. An owner of another type has nothing
      // to test and is called directly.
      if (isObject && !life) return;
      owner->OnSlotChanged(change);
    });
  }
}

void InventoryStore::AttachOwner(ItemContainer& container, IHudEntity* owner) {
  container.SetOwner(owner);
  SubscribeOwner(container, owner);
}

// Attaching the same player again keeps a container handler that is already registered and ignores
// the new one; a different player first detaches the old one.
void InventoryStore::AttachPlayer(IHudEntity* player, std::function<void(const ContainerChange&)> onContainerChanged) {
  PlayerItemContainer* row = PlayerContainer();
  if (!row) {
    engine::Debug::LogError("InventoryStore.AttachPlayer: the inventory has no player row");
    return;
  }
  if (player_ && player_ != player) DetachPlayer(player_);
  player_ = player;
  if (row->owner() != player) AttachOwner(*row, player);
  // For StarterPrimary the test passes with an empty slot alone, so an item restored earlier
  // stays. It comes after the owner is subscribed, so that the player hears of the item.
  if (CanTakeInPrimary(ItemKind::StarterPrimary)) SetPrimary(ItemKind::StarterPrimary, -1);
  if (onContainerChanged && playerHandlerIds_.empty()) {
    for (const auto& c : containers_) playerHandlerIds_.emplace_back(c.get(), c->AddChangedHandler(onContainerChanged));
  }
}

void InventoryStore::DetachPlayer(IHudEntity* player) {
  if (!player || player != player_) return;
  for (auto& [container, id] : playerHandlerIds_) container->RemoveChangedHandler(id);
  // An empty list is what lets the next AttachPlayer register a handler again.
  playerHandlerIds_.clear();
  for (const auto& c : containers_) c->RemoveSlotHandler(player);
  player_ = nullptr;
}

// Gives the member the first row without a real owner and fills at most one empty slot, with the
// item the member carries or else one from the reserve. The slot's listeners hear of it, but
// changed_ does not report it.
bool InventoryStore::TryJoinTeam(IHudEntity* member) {
  if (!member) return false;
  ItemContainer* row = nullptr;
  for (const auto& c : containers_)
    if (c->HasNoRealOwner()) {
      row = c.get();
      break;
    }
  if (!row) return false;
  // Has to precede the filling: ReplacementFor asks the row's owner which reserve items suit it,
  // and the member must be subscribed to hear of its first item.
  AttachOwner(*row, member);
  for (auto& slot : row->slots()) {
    if (slot.kind() != ItemKind::None) continue;
    auto* teamMember = dynamic_cast<ITeamMember*>(member);
    const std::optional<ItemRecord> carried = teamMember ? teamMember->CarriedItem() : std::nullopt;
    if (carried) {
      slot.SetItem(carried->kind, NewAmount(carried->count), true);
    } else {
      const ItemRecord record = ReplacementFor(*row, true);
      slot.SetItem(record.kind, std::make_shared<ItemAmount>(record.ToAmount()), true);
    }
    break;
  }
  return true;
}

bool InventoryStore::LeaveTeam(IHudEntity* member) {
  if (!member) return false;
  ItemContainer* row = ContainerOf(member);
  if (!row) return false;
  const engine::Vector3 position = member->WorldPosition();
  // Taken off before the slots are emptied, so that the leaving member is not told of the items it
  // loses.
  row->RemoveSlotHandler(member);
  row->SetOwner(&NoOwner::Instance());
  for (auto& slot : row->slots()) {
    if (slot.kind() == ItemKind::None) continue;
    if (const engine::AssetReference* prefab = slot.OwnPrefab())
      prefabSpawner_->Spawn(*prefab, position, slot.AmountMax());
    else
      engine::Debug::LogError("InventoryStore.LeaveTeam: no pickup prefab for item kind " +
                              std::to_string(static_cast<int>(slot.kind())));
    // Comes last, because OwnPrefab and AmountMax read the item still in the slot.
    slot.SetItem(ItemKind::None, nullptr, true);
  }
  return true;
}

// Tries the places in order and stops at the first that takes the item. A reserve kind goes to the
// reserve or fails. A categorized kind is tried in the player's first slot, then in the first slot
// of the row whose owner matches the tag. What remains goes to a suitable empty slot, then to the
// reserve, and at last, if uncategorized and allowReplace is set, over the item in the player's
// second slot.
InventoryAddResult InventoryStore::Add(ItemKind kind, std::shared_ptr<ItemAmount> amount, bool allowReplace) {
  if (!amount) amount = std::make_shared<ItemAmount>();
  if (kind == ItemKind::LockedPrimary && !lockedKindUnlocked_) return {InventoryAddStatus::Refused, ItemKind::None};
  if (ItemKindAttributes::IsReserveKind(kind)) {
    if (!reserve_.TryAdd(ItemRecord(kind, *amount))) return {InventoryAddStatus::Failed, ItemKind::None};
    return {};
  }
  const bool categorized = ItemKindAttributes::IsCategorized(kind);
  if (categorized) {
    PlacementResult r = TryReplaceLower(kind, amount);
    if (!r.placed) r = TryPutInFreeSlot(kind, amount);
    if (r.placed) return {InventoryAddStatus::Accepted, r.displaced};
  }
  if (PutInFirstEmptySlot(kind, amount, categorized)) return {};
  if (reserve_.TryAdd(ItemRecord(kind, *amount))) return {};
  // Shown even when the replacement below still takes the item.
  ShowNoRoomLine();
  if (!categorized && allowReplace) {
    // ReplaceInSlot uses index 1 unchecked, so the row and its size are tested here.
    if (PlayerContainer() && PlayerContainer()->slots().size() >= 2)
      return {InventoryAddStatus::Accepted, ReplaceInSlot(kind, amount)};
  }
  return {InventoryAddStatus::Failed, ItemKind::None};
}

bool InventoryStore::AddAmount(ItemKind kind, int n, bool allowReplace) {
  return Add(kind, NewAmount(n), allowReplace).Succeeded();
}

bool InventoryStore::AddAmount(ItemKind kind, const ItemAmount& amount, bool allowReplace) {
  return Add(kind, std::make_shared<ItemAmount>(amount), allowReplace).Succeeded();
}

InventoryAddResult InventoryStore::AddWithResult(ItemKind kind, int n) { return Add(kind, NewAmount(n), true); }

// Replaces the item in the player's first slot when the new category is higher or forceReplace is
// set. Held 1 against new 2 replaces; 2 against 2 does not, and Add goes on to the next place. An
// empty result means that nothing was changed.
InventoryStore::PlacementResult InventoryStore::TryReplaceLower(ItemKind kind, const std::shared_ptr<ItemAmount>& amount) {
  PlayerItemContainer* row = PlayerContainer();
  if (!row || row->slots().empty()) return {};
  InventorySlotModel& slot = row->slots()[0];
  const ItemKind held = slot.kind();
  const auto heldCategory = ItemKindAttributes::GetSlotCategory(held);
  const auto newCategory = ItemKindAttributes::GetSlotCategory(kind);
  const bool higher = heldCategory && newCategory && *heldCategory < *newCategory;
  if (!higher && !amount->forceReplace) return {};
  ItemKind displaced = ItemKind::None;
  // A held item of category 1 or more moves to the reserve, or into the world when the reserve
  // refuses it, and just the second case counts as displaced. With category 0 or none it is
  // overwritten.
  if (heldCategory && *heldCategory > 0) {
    const ItemAmount heldAmount = slot.amount() ? *slot.amount() : ItemAmount(0);
    if (!reserve_.TryAdd(ItemRecord(held, heldAmount))) {
      const IHudEntity* owner = row->owner();
      DropAt(owner ? owner->WorldPosition() : engine::Vector3{}, held, slot.AmountMax());
      displaced = held;
    }
  }
  // A forced replacement does not report the old item as leaving; the slot's listeners hear of the
  // new one alone.
  slot.SetItem(kind, amount, !amount->forceReplace);
  RaiseChanged(InventoryChangeOp::Added, kind, amount);
  return {true, displaced};
}

// Tries a single row, the first whose owner matches the tag, and there the first slot. It must be
// empty, or hold StarterPrimary while UpgradePrimary comes in; later rows are not tried.
InventoryStore::PlacementResult InventoryStore::TryPutInFreeSlot(ItemKind kind, const std::shared_ptr<ItemAmount>& amount) {
  ItemContainer* row = nullptr;
  for (const auto& c : containers_) {
    IHudEntity* owner = c->owner();
    if (owner && owner->MatchesTag()) {
      row = c.get();
      break;
    }
  }
  if (!row || row->slots().empty()) return {};
  InventorySlotModel& slot = row->slots()[0];
  const ItemKind held = slot.kind();
  const bool free = held == ItemKind::None;
  const bool starterToUpgrade = held == ItemKind::StarterPrimary && kind == ItemKind::UpgradePrimary;
  if (!free && !starterToUpgrade) return {};
  ItemKind displaced = ItemKind::None;
  if (starterToUpgrade) {
    const ItemAmount heldAmount = slot.amount() ? *slot.amount() : ItemAmount(0);
    if (!reserve_.TryAdd(ItemRecord(held, heldAmount))) {
      const IHudEntity* owner = row->owner();
      DropAt(owner ? owner->WorldPosition() : engine::Vector3{}, held, slot.AmountMax());
      displaced = held;
    }
  }
  slot.SetItem(kind, amount, true);
  RaiseChanged(InventoryChangeOp::Added, kind, amount);
  return {true, displaced};
}

bool InventoryStore::PutInFirstEmptySlot(ItemKind kind, const std::shared_ptr<ItemAmount>& amount, bool categorized) {
  for (const auto& c : containers_) {
    if (c->HasNoRealOwner()) continue;
    if (categorized && IsExactlyPlayerRow(*c)) continue;
    for (auto& slot : c->slots()) {
      if (slot.kind() != ItemKind::None) continue;
      if (IsExactlyMemberRow(*c)) {
        const auto category = ItemKindAttributes::GetSlotCategory(kind);
        // Ends the whole search and not just this row: a kind of category 1 that meets an empty
        // member slot is left for the reserve, while one of category 0 may go in.
        if (category && *category > 0) return false;
      }
      slot.SetItem(kind, amount, true);
      // Reported without an amount, so store listeners get a null pointer here; the slot's own
      // notice carries the amount.
      RaiseChanged(InventoryChangeOp::Added, kind);
      return true;
    }
  }
  return false;
}

ItemKind InventoryStore::ReplaceInSlot(ItemKind kind, const std::shared_ptr<ItemAmount>& amount) {
  PlayerItemContainer* row = PlayerContainer();
  InventorySlotModel& slot = row->slots()[1];
  const ItemKind previous = slot.kind();
  // Spawned before the slot is overwritten, since the prefab and the amount are read from the
  // slot.
  if (previous != ItemKind::None) SpawnSlotItem(slot, row->owner());
  slot.SetItem(kind, amount, false);
  RaiseChanged(InventoryChangeOp::Added, kind);
  return previous;
}

void InventoryStore::SpawnSlotItem(const InventorySlotModel& slot, const IHudEntity* owner) {
  const engine::AssetReference* prefab = slot.OwnPrefab();
  if (!prefab) {
    engine::Debug::LogError("InventoryStore: no pickup prefab for item kind " + std::to_string(static_cast<int>(slot.kind())));
    return;
  }
  prefabSpawner_->Spawn(*prefab, owner ? owner->WorldPosition() : engine::Vector3{}, slot.AmountMax());
}

// With an owner the answer covers that owner's row and leaves out the reserve; with null it covers
// the rows and then the reserve.
bool InventoryStore::HasItem(ItemKind kind, const IHudEntity* owner) const {
  auto holds = [kind](const ItemContainer& c) {
    for (const auto& slot : c.slots())
      if (slot.kind() == kind) return true;
    return false;
  };
  if (owner) {
    const ItemContainer* row = ContainerOf(owner);
    return row && holds(*row);
  }
  for (const auto& c : containers_)
    if (holds(*c)) return true;
  return reserve_.Contains(kind);
}

// A kind that lies in the reserve alone has no holder and gives null.
IHudEntity* InventoryStore::HolderOf(ItemKind kind) const {
  for (const auto& c : containers_)
    for (const auto& slot : c->slots())
      if (slot.kind() == kind) return c->owner();
  return nullptr;
}

// The chosen item has already left the reserve on return, so the caller has to place it. For a
// categorized item of the player, category 2 goes before 1, and StarterPrimary with count -1 is
// the fallback, so the slot does not end up empty. A member's row tries category 1 if the owner
// matches the tag, then 0, then a kind outside 1 and 2; the categorized flag is not read there.
ItemRecord InventoryStore::ReplacementFor(const ItemContainer& container, bool categorized) {
  if (IsExactlyPlayerRow(container)) {
    if (categorized) {
      if (auto r = reserve_.TakeFirst([](const ItemRecord& x) { return HasCategory(x, 2); })) return *r;
      if (auto r = reserve_.TakeFirst([](const ItemRecord& x) { return HasCategory(x, 1); })) return *r;
      return ItemRecord(ItemKind::StarterPrimary, -1);
    }
    if (auto r = reserve_.TakeFirst([](const ItemRecord& x) { return !ItemKindAttributes::IsCategorized(x.kind); })) return *r;
    return ItemRecord::Empty();
  }
  const IHudEntity* owner = container.owner();
  if (owner && owner->MatchesTag())
    if (auto r = reserve_.TakeFirst([](const ItemRecord& x) { return HasCategory(x, 1); })) return *r;
  if (auto r = reserve_.TakeFirst([](const ItemRecord& x) { return HasCategory(x, 0); })) return *r;
  if (auto r = reserve_.TakeFirst([](const ItemRecord& x) { return !ItemKindAttributes::IsCategoryOneOrTwo(x.kind); })) return *r;
  return ItemRecord::Empty();
}

// Uses up the first match in row order and refills its slot through ReplacementFor. An item from a
// slot is returned as its kind with a default amount, one from the reserve with its recorded
// amount.
std::optional<InventorySlotModel> InventoryStore::Remove(ItemKind kind, const IHudEntity* owner) {
  for (const auto& c : containers_) {
    if (owner && c->owner() != owner) continue;
    for (auto& slot : c->slots()) {
      if (slot.kind() != kind) continue;
      const ItemKind used = slot.kind();
      const bool categorized = ItemKindAttributes::IsCategorized(used);
      const ItemRecord record = ReplacementFor(*c, categorized);
      auto amount = std::make_shared<ItemAmount>(record.ToAmount());
      slot.SetItem(record.kind, amount, true);
      // Raised once the replacement is in place, so a listener that queries the store sees the
      // slot's new content.
      RaiseChanged(InventoryChangeOp::Removed, used);
      // The weapon put into the player's primary slot in the used one's place is reported as put
      // in, with its amount, so that the player equips it.
      if (categorized && IsExactlyPlayerRow(*c) && record.kind != ItemKind::None)
        RaiseChanged(InventoryChangeOp::Added, record.kind, amount);
      return InventorySlotModel(used);
    }
    if (owner) break;
  }
  if (reserve_.Contains(kind)) {
    // By its contract TakeFirst passes over ReserveKept, so asking for that kind ends in none;
    // TakeReserveKept fetches it.
    if (auto r = reserve_.TakeFirst([kind](const ItemRecord& x) { return x.kind == kind; })) return InventorySlotModel(*r);
  }
  return std::nullopt;
}

// An empty slot takes any kind, StarterPrimary gives way to any kind but itself, and another held
// item blocks the slot.
bool InventoryStore::CanTakeInPrimary(ItemKind kind) const {
  PlayerItemContainer* row = PlayerContainer();
  if (!row || row->slots().empty()) return false;
  const ItemKind held = row->slots()[0].kind();
  if (held == ItemKind::None) return true;
  if (held == ItemKind::StarterPrimary) return kind != ItemKind::StarterPrimary;
  return false;
}

// Overwrites the first slot without saving or dropping what it held, so ask CanTakeInPrimary
// first, as AttachPlayer does.
void InventoryStore::SetPrimary(ItemKind kind, int n) {
  PlayerItemContainer* row = PlayerContainer();
  if (!row || row->slots().empty()) return;
  auto amount = NewAmount(n);
  row->slots()[0].SetItem(kind, amount, true);
  RaiseChanged(InventoryChangeOp::Added, kind, amount);
}

// Gives one entry per slot, with None for an empty one; an empty list means no player row or one
// without slots.
std::vector<ItemKind> InventoryStore::PrimaryContainerKinds() const {
  std::vector<ItemKind> kinds;
  if (PlayerItemContainer* row = PlayerContainer())
    for (const auto& slot : row->slots()) kinds.push_back(slot.kind());
  return kinds;
}

void InventoryStore::DropAt(const engine::Vector3& position, ItemKind kind, int n) {
  if (kind == ItemKind::None) return;
  if (containers_.empty() || containers_.front()->slots().empty()) {
    engine::Debug::LogError("InventoryStore.DropAt: the inventory has no slot with a pickup table");
    return;
  }
  // The first row's first slot supplies the table whichever row the item came from, so that table
  // has to list the kinds that may be dropped.
  const engine::AssetReference* prefab = containers_.front()->slots().front().PrefabFor(kind);
  if (!prefab) {
    engine::Debug::LogError("InventoryStore.DropAt: no pickup prefab for item kind " + std::to_string(static_cast<int>(kind)));
    return;
  }
  prefabSpawner_->Spawn(*prefab, position, n);
}

std::optional<InventorySlotModel> InventoryStore::TakeReserveKept() {
  if (auto r = reserve_.TakeReserveKept()) return InventorySlotModel(*r);
  return std::nullopt;
}

SavedItemState InventoryStore::Snapshot() const {
  SavedItemState state;
  for (const auto& c : containers_) {
    // Leaving out free rows closes up the saved list: a player, a free row and a member give two
    // entries, and Restore puts the member into the second row.
    if (c->HasNoRealOwner()) continue;
    SavedContainerState entry;
    for (const auto& slot : c->slots()) entry.slots.push_back(SavedSlot{slot.kind(), slot.AmountMax()});
    if (const auto* member = dynamic_cast<const TeamMemberContainer*>(c.get())) {
      std::tie(entry.memberTag, entry.nameKey) = member->MemberKeys();
      entry.memberChanceMark = member->memberChanceMark();
      entry.memberSecondMark = member->memberSecondMark();
    }
    state.containers.push_back(std::move(entry));
  }
  state.reserveItems = reserve_.ToList();
  state.reserveCapacity = reserve_.Capacity();
  return state;
}

// Hands the saved entries to the rows front to back, erasing them from state. A member row left
// without an entry or a living owner gets NoOwner.
void InventoryStore::Restore(SavedItemState* state) {
  if (!state) return;
  for (const auto& c : containers_) {
    std::optional<SavedContainerState> entry;
    if (!state->containers.empty()) {
      entry = std::move(state->containers.front());
      state->containers.erase(state->containers.begin());
    }
    IHudEntity* owner = nullptr;
    if (IsExactlyPlayerRow(*c)) {
      // The attached player counts here, not the entry's owner. With none attached yet the row's
      // owner is null, and a later AttachPlayer sets it.
      owner = player_;
      c->SetOwner(owner);
    } else {
      owner = entry ? dynamic_cast<IHudEntity*>(entry->owner.get()) : nullptr;
      if (!owner) owner = &NoOwner::Instance();
      c->SetOwner(owner);
      if (auto* member = dynamic_cast<ITeamMember*>(owner)) {
        member->OnRestored();
        // The row keeps the member's marks for the next level: the member got them back from the
        // saved entry without announcing them.
        if (auto* row = dynamic_cast<TeamMemberContainer*>(c.get()); row && entry && !NoOwner::Is(owner)) {
          row->SetChanceMark(entry->memberChanceMark);
          row->SetSecondMark(entry->memberSecondMark);
        }
      }
    }
    // Precedes the filling so that the owner hears of its restored items; the key keeps a player
    // attached earlier from being subscribed twice.
    SubscribeOwner(*c, owner);
    if (!entry) continue;
    // Stops at the shorter list: with 4 saved slots and 3 present, the first 3 are restored.
    for (size_t i = 0; i < entry->slots.size() && i < c->slots().size(); ++i)
      c->slots()[i].SetItem(entry->slots[i].kind, NewAmount(entry->slots[i].count), true);
  }
  // AddRange makes no capacity test, so the items can go in before the capacity is raised.
  reserve_.AddRange(state->reserveItems);
  reserve_.RaiseCapacity(state->reserveCapacity);
}

void InventoryStore::RaiseChanged(InventoryChangeOp op, ItemKind kind, std::shared_ptr<ItemAmount> amount) {
  changed_.Invoke(InventoryChange{op, kind, std::move(amount)});
}

// Without a hub or a text library nothing is shown, and the add carries on.
void InventoryStore::ShowNoRoomLine() {
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  TextLibrary* library = hub ? hub->Get<InteractionTextLibrary>() : nullptr;
  if (library) library->Show(kNoRoomLine);
}

// Runs from the component's OnDestroy and again from the destructor, so it has to tolerate a
// second call.
void InventoryStore::UnbindAll() {
  for (const auto& c : containers_) c->UnbindAll();
}

}  // namespace game
