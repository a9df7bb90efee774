/*
 * Shows the player's items, key count, level, vitals and weapon on a HUD button and on a menu
 * page, both of which listen to the bag events. Each grows its slots to the bag's capacity, copies
 * the entries once under its own filled_ flag, and then follows single additions and removals. The
 * page's texts are written by jobs that first translate their keys and then queue the label change
 * through MainThreadDispatcher. A missing bag or label skips the step that needs it.
 */
#include "ui/InventoryUi.h"

#include <sstream>

#include "characters/IPlayerCombat.h"
#include "characters/PlayerController.h"
#include "characters/projectiles/WeaponShotSpawner.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvents.h"
#include "core/LevelUtility.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/StringFormat.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"
#include "persistence/LevelProgressRecord.h"
#include "persistence/PlayerProgressService.h"
#include "ui/TranslationStep.h"
#include "world/items/PlayerService.h"

namespace game {
namespace {

// The field order of the pictures: kinds 9, 4, 3, 6, 8, 5, 1, 2, 7.
constexpr std::array<int, 9> kFieldKinds = {9, 4, 3, 6, 8, 5, 1, 2, 7};
// Paired with kFieldKinds by index: sprites_[3] holds kind 6 and is serialized as item6. The two
// arrays must change together, and a renamed entry no longer matches data already saved.
constexpr std::array<const char*, 9> kFieldNames = {"item9", "item4", "item3", "item6", "item8",
                                                    "item5", "item1", "item2", "item7"};

// Null both when no service is registered and when the service has no reserve, so callers need one
// check. It is looked up afresh on each call, not kept.
IItemReserve* Bag() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  return items ? items->Reserve() : nullptr;
}

void SetAlpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = alpha;
  g->set_color(c);
}

// One line per entry, each ended by a line break.
std::string Block(const std::vector<std::string>& lines) {
  std::string out;
  out.reserve(16);
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Awaits the keys one after another, so result i belongs to key i and the result is as long as the
// input; the jobs index it on that basis. The keys are taken by value so that the coroutine owns
// the strings while it is suspended.
engine::Task<std::vector<std::string>> TranslateAll(std::vector<std::string> keys) {
  std::vector<std::string> out;
  for (std::string& k : keys) out.push_back(co_await TranslateKeyAsync(std::move(k)));
  co_return out;
}

}  // namespace

// Follows player, combat and weapon in turn. A gap at any step gives the default values, an empty
// text and 0, so the caller needs no null check.
PlayerWeaponValues CurrentPlayerWeaponValues() {
  PlayerController* player = PlayerController::GetInstance();
  IPlayerCombat* combat = player ? player->Combat() : nullptr;
  WeaponShotSpawner* weapon = combat ? combat->CurrentAttackBehaviour() : nullptr;
  if (!weapon) return {};
  return {weapon->DamageText(), weapon->AttackRange()};
}

// Gives the position of a kind in sprites_: kind 9 is at 0, kind 1 at 6, and a kind without a
// picture, such as 0 or 10, gives -1.
int ItemSlotIcon::FieldIndex(int kind) {
  for (size_t i = 0; i < kFieldKinds.size(); ++i)
    if (kFieldKinds[i] == kind) return static_cast<int>(i);
  return -1;
}

void ItemSlotIcon::set_sprite(int kind, engine::Sprite* sprite) {
  const int i = FieldIndex(kind);
  if (i >= 0) sprites_[static_cast<size_t>(i)] = sprite;
}

void ItemSlotIcon::SetItem(int kind) {
  // Stored before the image check because the slot list finds free and matching slots by this
  // value, even for a slot without an image.
  kind_ = kind;
  engine::Image* image = image_.get();
  if (!image) return;
  if (kind == 0) {
    engine::Color c = image->color();
    c.a = 1.0f;
    image->set_color(c);
    // Without an override the image falls back to its own sprite, which serves as the empty-slot
    // picture.
    image->set_overrideSprite(nullptr);
    return;
  }
  const int i = FieldIndex(kind);
  if (i >= 0) image->set_overrideSprite(sprites_[static_cast<size_t>(i)].get());
}

void ItemSlotIcon::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  for (size_t i = 0; i < sprites_.size(); ++i) a(kFieldNames[i], sprites_[i]);
  a("image", image_);
}

// The slots' kinds are the list's only record of its contents, with 0 for a free place. Equal
// items take a slot each: adding kind 3 twice to 1, 0, 0 gives 1, 3, 3.
void InventorySlotList::AddItem(int kind) {
  for (auto& s : slots_)
    if (ItemSlotIcon* icon = s.get(); icon && icon->HasKind(0)) {
      icon->SetItem(kind);
      return;
    }
}

// Removes one item and leaves the gap: taking kind 3 from 3, 1, 3 leaves 0, 1, 3, and the next
// added item goes into the first slot.
void InventorySlotList::RemoveItem(int kind) {
  for (auto& s : slots_)
    if (ItemSlotIcon* icon = s.get(); icon && icon->HasKind(kind)) {
      icon->SetItem(0);
      return;
    }
}

// With two slots and a count of 5, three copies of the prefab are made under this transform.
// slots_ is not serialized, so this is where the list gets its slots.
void InventorySlotList::EnsureSlots(int count) {
  ItemSlotIcon* prefab = slotPrefab_.get();
  if (!prefab) return;
  while (static_cast<int>(slots_.size()) < count)
    slots_.emplace_back(engine::Object::Instantiate(prefab, transform(), false));
}

void InventorySlotList::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("slotPrefab", slotPrefab_);
}

void InventorySlotWidget::set_parts(engine::GameObject* listHolder, engine::Graphic* first, engine::Graphic* second,
                                    engine::Graphic* third) {
  listHolder_ = listHolder;
  pips_[0] = first;
  pips_[1] = second;
  pips_[2] = third;
  // The list is found through the holder, so a new holder needs a new lookup, and the new pips
  // need their starting alpha.
  Reinitialise();
}

void InventorySlotWidget::Awake() {
  if (!filled_) gameObject()->SetActive(false);  // hidden until the player owns a bag
  Reinitialise();
}

// Caches the list as a plain pointer, null when there is no holder or the holder has no list. The
// pips start dim until RefreshPips counts the keys.
void InventorySlotWidget::Reinitialise() {
  Subscribe();
  engine::GameObject* holder = listHolder_.get();
  list_ = holder ? holder->GetComponent<InventorySlotList>() : nullptr;
  for (auto& p : pips_) SetAlpha(p.get(), kDimPip);
}

void InventorySlotWidget::Subscribe() {
  // Awake and set_parts both lead here. Removing first keeps one registration per event; with two,
  // a single change would add or remove an item twice.
  Unsubscribe();
  GameEvents::InventoryChanged.Add<&InventorySlotWidget::OnBagChanged>(this);
  GameEvents::InventoryItemChanged.Add<&InventorySlotWidget::OnBagItemChanged>(this);
  GameEvents::InventoryToggleRequested.Add<&InventorySlotWidget::ToggleList>(this);
}

void InventorySlotWidget::Unsubscribe() {
  GameEvents::InventoryChanged.Remove<&InventorySlotWidget::OnBagChanged>(this);
  GameEvents::InventoryItemChanged.Remove<&InventorySlotWidget::OnBagItemChanged>(this);
  GameEvents::InventoryToggleRequested.Remove<&InventorySlotWidget::ToggleList>(this);
}

void InventorySlotWidget::OnDestroy() {
  // The events are static and outlive the widget, so they must let go of its pointer before it is
  // destroyed.
  Unsubscribe();
  Selectable::OnDestroy();
}

void InventorySlotWidget::OnBagChanged() {
  gameObject()->SetActive(true);
  set_interactable(true);
  IItemReserve* bag = Bag();
  if (!bag) return;
  // Slots come before entries because AddItem drops an item when no slot is free. This also runs
  // on later calls, so a larger capacity still adds slots.
  EnsureSlots(bag->Capacity());
  // Later changes arrive one by one through OnBagItemChanged; copying the bag again would show its
  // entries twice.
  if (filled_) return;
  RefreshPips();
  if (list_)
    for (const ItemRecord& r : bag->ToList()) list_->AddItem(static_cast<int>(r.kind));
  filled_ = true;
  engine::Debug::Log("hud: the bag shows " + std::to_string(bag->ToList().size()) + " of " +
                     std::to_string(bag->Capacity()) + " places");
}

// Operation 0 takes an item out and any other value puts one in. Keys also refresh the pips, which
// are recounted from the bag and not stepped up or down.
void InventorySlotWidget::OnBagItemChanged(int operation, int kind) {
  engine::Debug::Log("hud: " + std::string(engine::EnumName(static_cast<ItemKind>(kind))) +
                     (operation != 0 ? " goes into the bag" : " leaves the bag"));
  if (kind == static_cast<int>(ItemKind::Key)) RefreshPips();
  if (!list_) return;
  if (operation != 0)
    list_->AddItem(kind);
  else
    list_->RemoveItem(kind);
}

void InventorySlotWidget::ToggleList() {
  if (engine::GameObject* h = listHolder_.get()) h->SetActive(!h->activeSelf());
}

void InventorySlotWidget::EnsureSlots(int count) {
  if (list_) list_->EnsureSlots(count);
}

void InventorySlotWidget::RefreshPips() {
  IItemReserve* bag = Bag();
  if (!bag) return;
  const int n = bag->Count(ItemKind::Key);
  if (n < 0) return;
  // Lights the first n pips: 2 keys give alphas 1, 1 and 0.1, and 5 keys light all three.
  for (int i = 0; i < 3; ++i) SetAlpha(pips_[i].get(), n > i ? 1.0f : kDimPip);
  engine::Debug::Log("hud: key pips " + std::to_string(std::min(n, 3)));
}

void InventorySlotWidget::Serialize(engine::Archive& a) {
  Selectable::Serialize(a);
  a("listHolder", listHolder_);
  a("pip1", pips_[0]);
  a("pip2", pips_[1]);
  a("pip3", pips_[2]);
}

void InventoryPanel::set_parts(const Parts& parts) {
  slotViews_.clear();
  for (ItemSlotIcon* v : parts.slotViews) slotViews_.emplace_back(v);
  canvasGroup_ = parts.canvasGroup;
  lockOverlay_ = parts.lockOverlay;
  levelBlock_ = parts.levelBlock;
  vitalsBlock_ = parts.vitalsBlock;
  weaponBlock_ = parts.weaponBlock;
  bagLine_ = parts.bagLine;
  for (size_t i = 0; i < captions_.size(); ++i) captions_[i] = parts.captions[i];
  bagList_ = gameObject()->GetComponentInChildren<InventorySlotList>(true);
}

void InventoryPanel::Awake() {
  // The argument true includes inactive children, so a list that is hidden at this point is still
  // found.
  bagList_ = gameObject()->GetComponentInChildren<InventorySlotList>(true);
  Resubscribe();
}

void InventoryPanel::Resubscribe() {
  Unsubscribe();
  GameEvents::InventoryChanged.Add<&InventoryPanel::OnBagChanged>(this);
  GameEvents::InventoryItemChanged.Add<&InventoryPanel::OnBagItemChanged>(this);
}

void InventoryPanel::Unsubscribe() {
  GameEvents::InventoryChanged.Remove<&InventoryPanel::OnBagChanged>(this);
  GameEvents::InventoryItemChanged.Remove<&InventoryPanel::OnBagItemChanged>(this);
}

void InventoryPanel::OnDestroy() { Unsubscribe(); }

void InventoryPanel::Start() {
  engine::Forget(CaptionJob());
  ApplyBagAvailability();
  RefreshAll();
  // Set last, so the OnEnable that comes before Start does nothing and the first refresh happens
  // here. Later OnEnable calls refresh the page each time it is shown again.
  started_ = true;
}

void InventoryPanel::OnEnable() {
  if (started_) RefreshAll();
}

// The jobs are started without being waited for and may finish in any order. That does no harm, as
// each writes labels of its own.
void InventoryPanel::RefreshAll() {
  engine::Forget(CaptionJob());
  engine::Forget(LevelJob());
  engine::Forget(VitalsJob());
  engine::Forget(WeaponJob());
  RefreshIcons();
  engine::Forget(BagJob());
}

void InventoryPanel::RefreshIcons() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) return;
  const std::vector<ItemKind> kinds = items->PrimaryContainerKinds();
  // View i shows kind i, and the loop ends with the shorter of the two lists.
  for (size_t i = 0; i < slotViews_.size() && i < kinds.size(); ++i)
    if (ItemSlotIcon* icon = slotViews_[i].get()) icon->SetItem(static_cast<int>(kinds[i]));
}

// A missing item service counts as no bag. The active lock overlay marks a page that is still
// locked; OnBagChanged switches it off, so calling this again with a bag does nothing more.
void InventoryPanel::ApplyBagAvailability() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  const bool hasBag = items && items->IsInventoryAvailable();
  engine::GameObject* overlay = lockOverlay_.get();
  if (hasBag) {
    if (overlay && overlay->activeSelf()) OnBagChanged();
    return;
  }
  if (engine::CanvasGroup* g = canvasGroup_.get()) g->set_alpha(kLockedAlpha);
  if (overlay) overlay->SetActive(true);
}

void InventoryPanel::OnBagChanged() {
  engine::Forget(BagJob());
  if (engine::CanvasGroup* g = canvasGroup_.get()) g->set_alpha(1.0f);
  if (engine::GameObject* o = lockOverlay_.get()) o->SetActive(false);
  FillBag();
}

void InventoryPanel::FillBag() {
  IItemReserve* bag = Bag();
  // Returns before filled_ is set, so a call that comes too early leaves the copy to a later one.
  if (!bag || !bagList_) return;
  bagList_->EnsureSlots(bag->Capacity());
  if (filled_) return;
  for (const ItemRecord& r : bag->ToList()) bagList_->AddItem(static_cast<int>(r.kind));
  filled_ = true;
}

void InventoryPanel::OnBagItemChanged(int operation, int kind) {
  if (!bagList_) return;
  if (operation != 0)
    bagList_->AddItem(kind);
  else
    bagList_->RemoveItem(kind);
}

// Sets the pattern for the other jobs: translate, check for cancellation, then queue the label
// change. Caption i takes translation i, so the order of kCaptionKeys must match captions_.
engine::Task<> InventoryPanel::CaptionJob() {
  // Taken before the first await, while the panel still exists. If the panel is destroyed during
  // translation, the check afterwards ends the job before it uses the panel again.
  const engine::CancellationToken token = destroyCancellationToken();
  std::vector<std::string> keys(kCaptionKeys.begin(), kCaptionKeys.end());
  std::vector<std::string> t = co_await TranslateAll(std::move(keys));
  token.ThrowIfCancellationRequested();
  // The panel can also go away between queueing and running. The queued function therefore holds a
  // Ref, which then gives null, and not a bare this pointer.
  engine::Ref<InventoryPanel> self(this);
  MainThreadDispatcher::Enqueue([self, t] {
    InventoryPanel* p = self.get();
    if (!p) return;
    for (size_t i = 0; i < p->captions_.size() && i < t.size(); ++i)
      if (engine::TMP_Text* c = p->captions_[i].get()) c->set_text(t[i]);
  });
}

engine::Task<> InventoryPanel::LevelJob() {
  const engine::CancellationToken token = destroyCancellationToken();
  std::vector<std::string> keys(kLevelKeys.begin(), kLevelKeys.end());
  std::vector<std::string> t = co_await TranslateAll(std::move(keys));
  token.ThrowIfCancellationRequested();
  engine::Ref<InventoryPanel> self(this);
  MainThreadDispatcher::Enqueue([self, t] {
    InventoryPanel* p = self.get();
    if (!p || !p->levelBlock_) return;
    PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    IProgressService* progress = hub ? hub->Get<IProgressService>() : nullptr;
    if (!progress) return;
    // Read inside the queued function, so the text shows the counters at the time of writing and
    // not those from before the translation.
    const ProgressCounters& c = progress->CurrentRecord().Counters;
    p->levelBlock_->set_text(Block({
        engine::StringFormat(t[0], LevelUtility::CurrentLevelNumber()),
        engine::StringFormat(t[1], engine::StringFormat(kPairFormatB, c.Experience, c.ExperienceToNextLevel)),
        engine::StringFormat(t[2], c.UpgradePoints),
    }));
  });
}

engine::Task<> InventoryPanel::VitalsJob() {
  const engine::CancellationToken token = destroyCancellationToken();
  std::vector<std::string> keys(kVitalsKeys.begin(), kVitalsKeys.end());
  std::vector<std::string> t = co_await TranslateAll(std::move(keys));
  token.ThrowIfCancellationRequested();
  engine::Ref<InventoryPanel> self(this);
  MainThreadDispatcher::Enqueue([self, t] {
    InventoryPanel* p = self.get();
    if (!p || !p->vitalsBlock_) return;
    // The player is looked up only now because it may have changed while the keys were being
    // translated.
    PlayerController* player = PlayerController::GetInstance();
    LevelledVitals* v = player ? player->Vitals() : nullptr;
    if (!v) return;
    // Health uses the spaced pair, such as 80 / 100. The other three values keep at most one
    // decimal: 12 stays 12 and 3.14 becomes 3.1.
    p->vitalsBlock_->set_text(Block({
        engine::StringFormat(t[0], engine::StringFormat(kPairFormatA, v->CurrentHealth(), v->MaxHealth())),
        engine::StringFormat(t[1], engine::StringFormat(kNumberFormat, v->GetDamage())),
        engine::StringFormat(t[2], engine::StringFormat(kNumberFormat, v->Resistance())),
        engine::StringFormat(t[3], engine::StringFormat(kNumberFormat, v->ExtraStat())),
    }));
  });
}

engine::Task<> InventoryPanel::WeaponJob() {
  const engine::CancellationToken token = destroyCancellationToken();
  PlayerController* player = PlayerController::GetInstance();
  const int type = player ? player->weaponType() : -1;
  // Guards the index into kWeaponKeys; no player gives type -1. An unknown type still leaves two
  // keys in the list, because t[0] and t[1] are both read below.
  const bool known = type >= 0 && type < static_cast<int>(kWeaponKeys.size());
  std::vector<std::string> keys(2);
  if (known) {
    keys[0] = kWeaponKeys[static_cast<size_t>(type)][0];
    keys[1] = kWeaponKeys[static_cast<size_t>(type)][1];
  }
  std::vector<std::string> t = co_await TranslateAll(std::move(keys));
  token.ThrowIfCancellationRequested();
  engine::Ref<InventoryPanel> self(this);
  MainThreadDispatcher::Enqueue([self, t] {
    InventoryPanel* p = self.get();
    if (!p || !p->weaponBlock_) return;
    // Without a weapon this gives the default values, so both lines are still written.
    const PlayerWeaponValues w = CurrentPlayerWeaponValues();
    p->weaponBlock_->set_text(Block({engine::StringFormat(t[0], w.display), engine::StringFormat(t[1], w.stat)}));
  });
}

engine::Task<> InventoryPanel::BagJob() {
  const engine::CancellationToken token = destroyCancellationToken();
  std::vector<std::string> keys(1, kBagKey);
  std::vector<std::string> t = co_await TranslateAll(std::move(keys));
  token.ThrowIfCancellationRequested();
  engine::Ref<InventoryPanel> self(this);
  MainThreadDispatcher::Enqueue([self, t] {
    InventoryPanel* p = self.get();
    // The bag is fetched when the text is written, so count and capacity belong to the same
    // moment: 3 entries in a bag of 8 give 3/8.
    IItemReserve* bag = Bag();
    if (!p || !p->bagLine_ || !bag) return;
    p->bagLine_->set_text(engine::StringFormat(
        t[0], engine::StringFormat(kPairFormatB, bag->ToList().size(), bag->Capacity())));
  });
}

void InventoryPanel::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("slotViews", slotViews_);
  a("canvasGroup", canvasGroup_);
  a("lockOverlay", lockOverlay_);
  a("levelBlock", levelBlock_);
  a("vitalsBlock", vitalsBlock_);
  a("weaponBlock", weaponBlock_);
  a("bagLine", bagLine_);
  // The captions are stored under separate names in the order level, vitals, weapon, bag. bagList_
  // and the two flags are not saved: Awake finds the list again and the flags start false.
  a("caption1", captions_[0]);
  a("caption2", captions_[1]);
  a("caption3", captions_[2]);
  a("caption4", captions_[3]);
}

}  // namespace game
