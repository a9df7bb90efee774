/*
 * Runs one shop offer from binding to sale. Init copies a catalog node into the entry, the menu
 * sets its state, and ApplyState turns that state into highlight, fill and opacity. A press on a
 * purchasable offer starts a coroutine that fills the icon by the realtime clock and calls
 * Purchase once the hold limit is passed, while a release stops it first. Points, level and
 * records are fetched from the progress service at each use, so a missing service makes the checks
 * fail instead of leaving a stale pointer.
 */
#include "world/shop/UpgradeOfferEntry.h"

#include <cmath>

#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "core/UiSoundCues.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IExperienceService.h"
#include "persistence/IUpgradeRecords.h"
#include "persistence/PlayerProgressService.h"

namespace game {
namespace {

PlayerProgressService* Progress() { return Singleton<AppBootstrap, PlayerProgressService>::Instance(); }

// Whole milliseconds on the realtime clock since `start`: the frame steps add up in binary
// fractions, and a hold of exactly the limit must read as the limit.
int64_t MillisecondsSince(double start) {
  // Rounds to the nearest millisecond: 2.0004 s reads as 2000 and 2.0006 s as 2001. Plain
  // truncation could turn a hold of 2 s into 1999.
  return static_cast<int64_t>(std::llround((engine::Time::realtimeSinceStartupAsDouble() - start) * 1000.0));
}

}  // namespace

void UpgradeOfferEntry::Serialize(engine::Archive& a) {
  a("highlight", highlight_);
  a("icon", icon_);
}

void UpgradeOfferEntry::Awake() {
  selectable_ = gameObject()->GetComponent<engine::Selectable>();
}

void UpgradeOfferEntry::OnDisable() {
  // An entry that is not pressed is skipped, because Release would also switch off the hold loop
  // and raise the state event.
  if (pressed_) Release();
}

IExperienceService* UpgradeOfferEntry::Experience() const {
  PlayerProgressService* hub = Progress();
  return hub ? hub->Get<IExperienceService>() : nullptr;
}

IUpgradeRecords* UpgradeOfferEntry::Records() const {
  PlayerProgressService* hub = Progress();
  return hub ? hub->Upgrades() : nullptr;
}

void UpgradeOfferEntry::Init(const UpgradeCatalogNode& node, const UpgradeVisual& visual) {
  key_ = node.id;
  name_ = node.name;
  definition_ = node.definition;
  visualIcon_ = visual.icon;
  if (engine::Image* h = highlight_.get()) h->set_sprite(visual.highlight.get());
  if (engine::Image* i = icon_.get()) i->set_sprite(visual.icon.get());
}

bool UpgradeOfferEntry::IsLevelReached() const {
  IExperienceService* xp = Experience();
  // Widening to 64 bits compares the level with the signed requirement by value, without a
  // signed/unsigned conversion.
  return xp && static_cast<int64_t>(xp->PlayerLevel()) >= definition_.requiredLevel;
}

bool UpgradeOfferEntry::CanAfford() const {
  IExperienceService* xp = Experience();
  if (!xp) return false;
  const uint32_t points = xp->UpgradePoints();
  return points != 0 && static_cast<int64_t>(points) >= definition_.cost;
}

bool UpgradeOfferEntry::TrySpend() {
  IExperienceService* xp = Experience();
  if (!xp) {
    engine::Debug::LogError("UpgradeOfferEntry.TrySpend: no experience service");
    return false;
  }
  return xp->TrySpendPoints(definition_.cost);
}

void UpgradeOfferEntry::SetState(UpgradeEntryState state) {
  // Stored before it is applied, so handlers of the state event already read the new state.
  state_ = state;
  ApplyState(state);
}

void UpgradeOfferEntry::ApplyState(UpgradeEntryState state) {
  bool highlightOn = false;
  float fill = 1.f;
  float alpha = 1.f;
  bool raise = true;
  switch (state) {
    case UpgradeEntryState::Locked:
      alpha = 0.5f;
      break;
    case UpgradeEntryState::LevelRequired:
      alpha = 0.5f;
      // The only state applied without raising the event.
      raise = false;
      break;
    case UpgradeEntryState::Owned:
      break;
    case UpgradeEntryState::Purchasable:
    // An unknown value is shown like a purchasable offer. The fill starts at 0 because the hold
    // fills the icon up.
    default:
      highlightOn = true;
      fill = 0.f;
      break;
  }
  if (engine::Image* h = highlight_.get()) h->gameObject()->SetActive(highlightOn);
  if (engine::Image* i = icon_.get()) i->set_fillAmount(fill);
  if (engine::Selectable* s = selectable_.get())
    if (engine::Graphic* g = s->targetGraphic()) {
      // Only the alpha changes; the tint of the graphic is kept.
      engine::Color c = g->color();
      c.a = alpha;
      g->set_color(c);
    }
  if (raise) stateApplied_.Raise();
}

void UpgradeOfferEntry::Press() {
  UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get();
  if (!IsLevelReached() || !CanAfford()) {
    if (cues) cues->PlayCue9();
    return;
  }
  // Set for an owned offer too, so its release still runs in OnDisable, but only a purchasable one
  // goes on to the hold.
  pressed_ = true;
  if (state_ != UpgradeEntryState::Purchasable) return;
  pressStartTime_ = engine::Time::realtimeSinceStartupAsDouble();
  if (cues) cues->SetHoldLoop(true);
  // Start time first, then stop and start: the routine measures from that time, and a second press
  // restarts the hold instead of running two.
  StopCoroutine("HoldRoutine");
  StartCoroutine("HoldRoutine");
}

void UpgradeOfferEntry::Release() {
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->SetHoldLoop(false);
  StopCoroutine("HoldRoutine");
  pressed_ = false;
  RefreshVisual();
}

void UpgradeOfferEntry::SetFill(double milliseconds) {
  // The division is in floating point: 500 ms of 2000 gives a fill of 0.25.
  if (engine::Image* i = icon_.get()) i->set_fillAmount(static_cast<float>(milliseconds / kHoldMilliseconds));
}

engine::IEnumerator UpgradeOfferEntry::HoldRoutine() {
  while (pressed_) {
    const int64_t elapsed = MillisecondsSince(pressStartTime_);
    SetFill(static_cast<double>(elapsed));
    // Strictly greater, so a reading of exactly 2000 does not buy yet; 2001 does.
    if (elapsed > kHoldMilliseconds) {
      Purchase();
      co_return;
    }
    co_await engine::WaitForEndOfFrame{};
  }
}

void UpgradeOfferEntry::Purchase() {
  IUpgradeRecords* records = Records();
  if (!records) {
    engine::Debug::LogError("UpgradeOfferEntry.Purchase: no upgrade records");
    return;
  }
  // Checked before spending, so an upgrade already recorded costs no points.
  if (records->Exists(key_)) return;
  if (!TrySpend()) return;
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->PlayPurchase();
  // Set without applying the visual; the record is added before either event is raised, so
  // handlers find the upgrade owned.
  state_ = UpgradeEntryState::Owned;
  records->AddIfAbsent(key_, definition_);
  engine::Debug::Log("shop: bought " + key_ + " for " + std::to_string(definition_.cost) + " points");
  GameEvents::UpgradePurchased.Raise(definition_);
  purchaseCompleted_.Raise();
}

int UpgradeOfferEntry::AddSelected(std::function<void(UpgradeOfferEntry&)> handler) {
  return selected_.Add(std::move(handler));
}
void UpgradeOfferEntry::RemoveSelected(int id) { selected_.Remove(id); }
int UpgradeOfferEntry::AddStateApplied(std::function<void()> handler) { return stateApplied_.Add(std::move(handler)); }
void UpgradeOfferEntry::RemoveStateApplied(int id) { stateApplied_.Remove(id); }
int UpgradeOfferEntry::AddPurchaseCompleted(std::function<void()> handler) {
  return purchaseCompleted_.Add(std::move(handler));
}
void UpgradeOfferEntry::RemovePurchaseCompleted(int id) { purchaseCompleted_.Remove(id); }

void UpgradeOfferEntry::OnSelect(engine::BaseEventData&) { selected_.Raise(*this); }
void UpgradeOfferEntry::OnPointerDown(engine::PointerEventData&) { Press(); }
void UpgradeOfferEntry::OnPointerUp(engine::PointerEventData&) { Release(); }

}  // namespace game
