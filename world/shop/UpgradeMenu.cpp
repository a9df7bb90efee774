/*
 * Builds the upgrade shop from the catalog and keeps its offers in step with the player's level,
 * points and purchases. Start loads the catalog and binds each chain's nodes to free slots once;
 * after that, Refresh and RefreshStates recompute what the entries show. Experience events arrive
 * through handlers held while the menu is enabled, and entry callbacks report selection and
 * purchase. Entry states depend on the tier before them, so they are computed per view, in slot
 * order.
 */
#include "world/shop/UpgradeMenu.h"

#include "core/EnumAttributeLookup.h"
#include "core/MainThreadDispatcher.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "input_camera/InputActionsHolder.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IExperienceService.h"
#include "persistence/IUpgradeRecords.h"
#include "persistence/PlayerProgressService.h"
#include "world/shop/UpgradeDetailsPanel.h"

namespace game {
namespace {

PlayerProgressService* Progress() { return Singleton<AppBootstrap, PlayerProgressService>::Instance(); }

IExperienceService* Experience() {
  PlayerProgressService* hub = Progress();
  return hub ? hub->Get<IExperienceService>() : nullptr;
}

}  // namespace

// Null entries are kept, so positions match the slots and callers must check each pointer.
std::vector<UpgradeOfferEntry*> UpgradeDataQueries::Entries(const UpgradeChainView& view) {
  std::vector<UpgradeOfferEntry*> out;
  out.reserve(view.slots.size());
  for (const UpgradeSlotView& s : view.slots) out.push_back(s.entry.get());
  return out;
}

// BindChain calls this again for every node and so relies on Init making the entry non-empty.
UpgradeSlotView* UpgradeDataQueries::FirstFree(UpgradeChainView& view) {
  for (UpgradeSlotView& s : view.slots)
    if (UpgradeOfferEntry* e = s.entry.get(); e && e->IsEmpty()) return &s;
  return nullptr;
}

void UpgradeMenu::Serialize(engine::Archive& a) {
  a("catalogPath", catalogPath);
  a("rootName", rootName);
  a("chainViews", chainViews_);
  a("visuals", visuals_);
  a("pointsText", pointsText_);
  a("defaultSelection", defaultSelection_);
}

void UpgradeMenu::Awake() {
  Subscribe();
  details_ = gameObject()->GetComponentInChildren<UpgradeDetailsPanel>(true);
}

// Binding runs once because BindChain adds callbacks to the entries, and a second pass would add
// more. initialised_ must be set before Refresh, which otherwise returns at once.
void UpgradeMenu::Start() {
  if (!bound_) {
    bound_ = true;
    LoadCatalog();
    FillChains();
  }
  initialised_ = true;
  Refresh();
}

// On the first enable, before Start, Refresh does nothing; on later ones it picks up whatever
// changed while the menu was disabled.
void UpgradeMenu::OnEnable() {
  Subscribe();
  Refresh();
}

void UpgradeMenu::OnDisable() { Unsubscribe(); }
void UpgradeMenu::OnDestroy() { Unsubscribe(); }

void UpgradeMenu::Subscribe() {
  // Awake and OnEnable both subscribe, so the old handlers go first to avoid receiving each event
  // twice.
  Unsubscribe();
  IExperienceService* xp = Experience();
  if (!xp) return;
  pointsHandler_ = xp->AddPointsChanged([self = engine::Ref<UpgradeMenu>(this)](uint32_t points) {
    if (UpgradeMenu* m = self.get()) m->OnPointsChanged(points);
  });
  // Counter changes may be reported from another thread: only the numbers travel, the menu is
  // touched on the main thread.
  countersHandler_ = xp->AddCountersChanged([self = engine::Ref<UpgradeMenu>(this)](const ProgressCounters& c) {
    const uint32_t level = c.PlayerLevel, points = c.UpgradePoints;
    MainThreadDispatcher::Enqueue([self, level, points] {
      if (UpgradeMenu* m = self.get()) m->OnCountersChanged(level, points);
    });
  });
}

// An id of 0 means no handler. The ids are cleared even when the service is gone, since there is
// nothing left to remove them from.
void UpgradeMenu::Unsubscribe() {
  if (pointsHandler_ == 0 && countersHandler_ == 0) return;
  if (IExperienceService* xp = Experience()) {
    if (pointsHandler_) xp->RemovePointsChanged(pointsHandler_);
    if (countersHandler_) xp->RemoveCountersChanged(countersHandler_);
  }
  pointsHandler_ = 0;
  countersHandler_ = 0;
}

void UpgradeMenu::LoadCatalog() {
  loader_ = CachedResourceAsset(catalogPath);
  catalog_ = loader_.Get<UpgradeCatalog>();
  if (!catalog_) engine::Debug::LogError("UpgradeMenu: no upgrade catalog at '" + catalogPath + "'");
}

// The root is found by its name, whereas links refer to ids. An empty result means there is no
// catalog or no such node.
std::string UpgradeMenu::RootId() const {
  const UpgradeCatalog* c = catalog_.get();
  if (!c) return {};
  for (const UpgradeCatalogNode& n : c->nodes)
    if (n.name == rootName) return n.id;
  return {};
}

// Keeps the order of the links. A link whose target is missing contributes a null, which callers
// must handle.
std::vector<const UpgradeCatalogNode*> UpgradeMenu::NextNodes(const std::string& id) const {
  std::vector<const UpgradeCatalogNode*> out;
  const UpgradeCatalog* c = catalog_.get();
  if (!c) return out;
  for (const UpgradeCatalogLink& l : c->links)
    if (l.from == id) out.push_back(c->FindNode(l.to));
  return out;
}

void UpgradeMenu::FillChains() {
  if (!catalog_) return;
  const std::string root = RootId();
  if (root.empty()) {
    engine::Debug::LogError("UpgradeMenu: the catalog has no node named '" + rootName + "'");
    return;
  }
  // The root itself is not offered; each node it links to starts a chain. A first node of kind
  // Damage goes to the view with group 1, one of kind MaxHealth to group 2. Chains of the same
  // group share a view, the later one taking the slots still free.
  for (const UpgradeCatalogNode* first : NextNodes(root)) {
    if (!first) return;  // a missing node ends the filling
    const auto group = EnumAttributeLookup::Get<UpgradeGroupAttribute>(first->definition.kind);
    UpgradeChainView* view = nullptr;
    if (group)
      for (UpgradeChainView& v : chainViews_)
        if (v.groupId == group->groupId) {
          view = &v;
          break;
        }
    if (!view) {
      engine::Debug::LogWarning("UpgradeMenu: no chain view shows the chain of '" + first->id + "'");
      // Only this chain is skipped; the remaining ones are still bound.
      continue;
    }
    BindChain(*view, first);
  }
}

void UpgradeMenu::BindChain(UpgradeChainView& view, const UpgradeCatalogNode* node) {
  while (node) {
    UpgradeSlotView* slot = UpgradeDataQueries::FirstFree(view);
    if (!slot) return;  // a chain longer than its view is cut
    UpgradeOfferEntry* entry = slot->entry.get();
    entry->AddSelected([self = engine::Ref<UpgradeMenu>(this)](UpgradeOfferEntry& e) {
      if (UpgradeMenu* m = self.get()) m->OnEntrySelected(e);
    });
    // Starts from the first visual as a fallback: with visuals for kinds 1 and 2, a node of kind 5
    // gets the one for kind 1. With no visuals at all, a default one is passed.
    const UpgradeVisual* visual = visuals_.empty() ? nullptr : &visuals_.front();
    for (const UpgradeVisual& v : visuals_)
      if (v.kind == static_cast<int32_t>(node->definition.kind)) {
        visual = &v;
        break;
      }
    entry->Init(*node, visual ? *visual : UpgradeVisual{});
    // Buying a tier can unlock the one after it, so the states of all entries are recomputed.
    entry->AddPurchaseCompleted([self = engine::Ref<UpgradeMenu>(this)] {
      if (UpgradeMenu* m = self.get()) m->RefreshStates();
    });
    if (UpgradeLevelLabel* label = slot->levelLabel.get()) label->SetText(std::to_string(node->definition.requiredLevel));
    const std::vector<const UpgradeCatalogNode*> next = NextNodes(node->id);
    // Only the first link is followed, so further branches of a node are not shown. A loop in the
    // links still ends, once the view has no free slot.
    node = next.empty() ? nullptr : next.front();
  }
}

// The order of the checks sets the priority: ownership wins over everything, and a missing level
// is reported even when the previous tier is not owned. With levels reached and enough points, a
// chain of three whose first tier is owned yields Owned, Purchasable, Locked.
UpgradeEntryState UpgradeMenu::ComputeState(const UpgradeOfferEntry& entry, UpgradeEntryState previous) const {
  PlayerProgressService* hub = Progress();
  IUpgradeRecords* records = hub ? hub->Upgrades() : nullptr;
  if (records && records->Exists(entry.key())) return UpgradeEntryState::Owned;
  if (!entry.IsLevelReached()) return UpgradeEntryState::LevelRequired;
  if (previous != UpgradeEntryState::Owned) return UpgradeEntryState::Locked;
  return entry.CanAfford() ? UpgradeEntryState::Purchasable : UpgradeEntryState::Locked;
}

void UpgradeMenu::RefreshStates() {
  if (IExperienceService* xp = Experience()) {
    // Remembers the numbers these states are based on, so OnCountersChanged can skip reports that
    // change nothing.
    statesLevel_ = xp->PlayerLevel();
    statesPoints_ = xp->UpgradePoints();
  }
  for (const UpgradeChainView& view : chainViews_) {
    // The first tier has no predecessor, so it is treated as following an owned one.
    UpgradeEntryState previous = UpgradeEntryState::Owned;
    for (UpgradeOfferEntry* entry : UpgradeDataQueries::Entries(view)) {
      if (!entry || entry->IsEmpty()) continue;
      const UpgradeEntryState state = ComputeState(*entry, previous);
      entry->SetState(state);
      previous = state;
    }
  }
}

void UpgradeMenu::Refresh() {
  if (!initialised_) return;
  if (engine::TMP_Text* t = pointsText_.get()) {
    IExperienceService* xp = Experience();
    t->set_text(std::to_string(xp ? xp->UpgradePoints() : 0u));
  }
  SelectDefault();
  RefreshStates();
  // Logged last because Summary counts the states that RefreshStates has just set.
  engine::Debug::Log("shop: " + Summary());
}

std::string UpgradeMenu::Summary() const {
  int offers = 0, purchasable = 0, owned = 0, locked = 0, level = 0;
  for (const UpgradeChainView& view : chainViews_)
    for (UpgradeOfferEntry* e : UpgradeDataQueries::Entries(view)) {
      if (!e || e->IsEmpty()) continue;
      ++offers;
      switch (e->state()) {
        case UpgradeEntryState::Purchasable: ++purchasable; break;
        case UpgradeEntryState::Owned: ++owned; break;
        case UpgradeEntryState::LevelRequired: ++level; break;
        default: ++locked; break;
      }
    }
  IExperienceService* xp = Experience();
  return std::to_string(offers) + " offers: " + std::to_string(purchasable) + " purchasable, " +
         std::to_string(owned) + " owned, " + std::to_string(locked) + " locked, " + std::to_string(level) +
         " level required; " + std::to_string(xp ? xp->UpgradePoints() : 0u) + " points";
}

// Updates only the number shown; entry states are recomputed in OnCountersChanged.
void UpgradeMenu::OnPointsChanged(uint32_t points) {
  if (engine::TMP_Text* t = pointsText_.get()) t->set_text(std::to_string(points));
}

void UpgradeMenu::OnCountersChanged(uint32_t level, uint32_t points) {
  // The call was queued, so the menu may have been disabled since. Dropping it loses nothing, as
  // OnEnable refreshes from the service.
  if (!initialised_ || !isActiveAndEnabled()) return;
  // With states computed for level 4 and 3 points, a report of 4 and 3 is ignored, while 4 and 5
  // recomputes them.
  if (level == statesLevel_ && points == statesPoints_) return;
  OnPointsChanged(points);
  RefreshStates();
}

// The remembered entry is the one PressSelected and ReleaseSelected act on; before any selection
// they do nothing.
void UpgradeMenu::OnEntrySelected(UpgradeOfferEntry& entry) {
  selected_ = &entry;
  if (UpgradeDetailsPanel* d = details_.get()) d->Show(entry);
}

void UpgradeMenu::PressSelected() {
  if (UpgradeOfferEntry* e = selected_.get()) e->Press();
}

void UpgradeMenu::ReleaseSelected() {
  if (UpgradeOfferEntry* e = selected_.get()) e->Release();
}

void UpgradeMenu::SelectDefault() {
  engine::GameObject* target = defaultSelection_.get();
  if (!target) return;
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(target);
}

}  // namespace game
