/*
 * Drives small HUD and menu components from events raised elsewhere: health changes, experience
 * counters, finished sprite loads, stored settings and offer states. A health loss makes the
 * opener open the overlay panel, which picks its piece count in OnShown, fades itself in and out,
 * and then raises Closed. Components that subscribe keep a handler id, with 0 meaning none, and
 * drop it again on teardown. Scene objects are held as engine::Ref and tested before use, since
 * one may be gone by the time a callback or coroutine resumes.
 */
#include "ui/UiEffects.h"

#include "characters/PlayerInstance.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/core/Time.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IExperienceService.h"
#include "persistence/PlayerProgressService.h"
#include "persistence/SettingsService.h"
#include "ui/IHudEntity.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelManager.h"

namespace game {
namespace {

IExperienceService* Experience() {
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  return hub ? hub->Get<IExperienceService>() : nullptr;
}

}  // namespace

// The tests run from the lowest limit up and the first match wins: 25 of 200 health is 12.5 %, not
// below 10 but below 15, which gives four pieces.
int CanvasGroupSequenceFader::LevelForHealthPercent(float p) {
  if (p < 10) return 5;
  if (p < 15) return 4;
  if (p < 20) return 3;
  if (p <= 25) return 2;
  return 1;
}

// Without live vitals, or with a maximum of zero or less, one piece is the fallback, which also
// keeps the division below from a zero divisor.
int CanvasGroupSequenceFader::LevelForHealth() const {
  if (!vitals_ || !vitalsOwner_ || vitals_->MaxHealth() <= 0) return 1;
  return LevelForHealthPercent(vitals_->CurrentHealth() / vitals_->MaxHealth() * 100.0f);
}

void CanvasGroupSequenceFader::set_pieces(std::vector<engine::Graphic*> pieces) {
  pieces_.clear();
  for (engine::Graphic* g : pieces) pieces_.emplace_back(g);
}

void CanvasGroupSequenceFader::OnAwake() {
  if (engine::CanvasGroup* g = canvasGroup()) g->set_alpha(0);
  pieceFades_.clear();
}

void CanvasGroupSequenceFader::Start() {
  UiPanel::Start();
  if (!vitals_)
    if (auto* player = dynamic_cast<IHudEntity*>(PlayerInstance::Component()))
      set_vitals(player->Vitals(), PlayerInstance::Component());
}

void CanvasGroupSequenceFader::set_vitals(LevelledVitals* vitals, engine::Component* owner) {
  Detach();
  vitals_ = vitals;
  vitalsOwner_ = owner;
  if (!vitals_ || !owner) return;
  healthHandler_ = vitals_->AddHealthChanged([this](float v) { OnHealthChanged(v); });
}

// vitals_ is a raw pointer, so the Ref to its owning component decides whether it may still be
// touched; once the owner is gone, the handler is only forgotten.
void CanvasGroupSequenceFader::Detach() {
  if (vitals_ && vitalsOwner_ && healthHandler_ != 0) vitals_->HealthChanged.Remove(healthHandler_);
  healthHandler_ = 0;
  vitals_ = nullptr;
  vitalsOwner_ = nullptr;
}

void CanvasGroupSequenceFader::OnDestroy() {
  Detach();
  UiPanel::OnDestroy();
}

void LowHealthOverlayOpener::Start() {
  if (!vitals_)
    if (auto* player = dynamic_cast<IHudEntity*>(PlayerInstance::Component()))
      set_vitals(player->Vitals(), PlayerInstance::Component());
}

void LowHealthOverlayOpener::set_vitals(LevelledVitals* vitals, engine::Component* owner) {
  Detach();
  if (!vitals || !owner) return;
  vitals_ = vitals;
  vitalsOwner_ = owner;
  lastHealth_ = vitals->CurrentHealth();
  healthHandler_ = vitals->AddHealthChanged([this](float v) { OnHealthChanged(v); });
}

void LowHealthOverlayOpener::Detach() {
  if (vitals_ && vitalsOwner_ && healthHandler_ != 0) vitals_->HealthChanged.Remove(healthHandler_);
  healthHandler_ = 0;
  vitals_ = nullptr;
  vitalsOwner_ = nullptr;
}

void LowHealthOverlayOpener::OnDestroy() { Detach(); }

void LowHealthOverlayOpener::OnHealthChanged(float health) {
  const bool loss = health < lastHealth_;
  // Stored before the early returns, so healing and changes while disabled still move the
  // baseline: 80 to 70 is a loss, 70 to 75 is not, and 75 to 72 is one again.
  lastHealth_ = health;
  if (!loss || !isActiveAndEnabled()) return;
  UiPanelService* panels = UiPanelManager::Instance();
  if (!panels) {
    engine::Debug::LogError("LowHealthOverlayOpener: there is no panel manager (null reference)");
    return;
  }
  if (panels->GetOpenPanel(UiPanelIds::LowHealthOverlay)) return;
  panels->Open(UiPanelIds::LowHealthOverlay, {}, {});
}

void CanvasGroupSequenceFader::OnShown() {
  fadeRate_ = kShowRate;
  numberToShow_ = LevelForHealth();
  ShowFirst();
  // A fade still running from an earlier showing would change the same alpha alongside the new
  // one.
  if (panelFade_) StopCoroutine(panelFade_);
  panelFade_ = StartCoroutine(PanelFade());
}

// The passed value is unused; the level is worked out again from the vitals. A rise from 8 % to 22
// % lowers the count from five to two, so the pieces at indexes 2, 3 and 4 fade out.
void CanvasGroupSequenceFader::OnHealthChanged(float) {
  if (!isActiveAndEnabled()) return;
  numberToShow_ = LevelForHealth();
  ShowFirst();
  HideRest();
}

void CanvasGroupSequenceFader::StopPieceFade(int index) {
  auto it = pieceFades_.find(index);
  if (it == pieceFades_.end()) return;
  if (it->second) StopCoroutine(it->second);
  pieceFades_.erase(it);
}

void CanvasGroupSequenceFader::StartPieceFade(int index, float rate) {
  StopPieceFade(index);
  pieceFades_[index] = StartCoroutine(PieceFade(index, rate));
}

void CanvasGroupSequenceFader::ShowFirst() {
  for (int i = 0; i < numberToShow_ && i < static_cast<int>(pieces_.size()); ++i) {
    engine::Graphic* piece = pieces_[static_cast<size_t>(i)].get();
    // An active piece is skipped, so repeated health events do not restart its fade-in from zero.
    if (!piece || piece->gameObject()->activeSelf()) continue;
    StopPieceFade(i);
    engine::Color c = piece->color();
    c.a = 0;
    piece->set_color(c);
    piece->gameObject()->SetActive(true);
    StartPieceFade(i, kShowRate);
  }
}

void CanvasGroupSequenceFader::HideRest() {
  for (int i = numberToShow_; i < static_cast<int>(pieces_.size()); ++i) {
    engine::Graphic* piece = pieces_[static_cast<size_t>(i)].get();
    if (!piece || !piece->gameObject()->activeSelf()) continue;
    StartPieceFade(i, kHideRate);
  }
}

bool CanvasGroupSequenceFader::IsFadedOut() const {
  engine::CanvasGroup* g = canvasGroup();
  return !g || g->alpha() == 0.0f;
}

engine::IEnumerator CanvasGroupSequenceFader::PieceFade(int index, float rate) {
  engine::Graphic* piece = pieces_[static_cast<size_t>(index)].get();
  if (!piece) co_return;
  engine::Color c = piece->color();
  for (;;) {
    c.a += engine::Time::deltaTime() / rate;
    piece->set_color(c);
    if (rate > 0 && c.a >= 1) break;
    if (rate < 0 && c.a <= 0) {
      piece->gameObject()->SetActive(false);
      break;
    }
    co_await engine::NextFrame{};
    if (!(piece = pieces_[static_cast<size_t>(index)].get())) co_return;
  }
  pieceFades_.erase(index);
}

engine::IEnumerator CanvasGroupSequenceFader::PanelFade() {
  engine::CanvasGroup* group = canvasGroup();
  if (!group) co_return;
  for (;;) {
    group->set_alpha(group->alpha() + engine::Time::deltaTime() / fadeRate_);
    // The turning point: from here one piece takes 1.5 s to go and more take 5 s, so a full
    // showing lasts about 2 s or 5.5 s. Both exact comparisons rely on the group's alpha stopping
    // at 1 and at 0.
    if (group->alpha() == 1.0f) fadeRate_ = numberToShow_ == 1 ? kHideRate : kLongHideRate;
    if (group->alpha() == 0.0f) {
      // Cleared before the handler runs, because the handler may show the panel again and OnShown
      // then stores a new fade here.
      panelFade_ = {};
      RaiseClosed();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void CanvasGroupSequenceFader::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("pieces", pieces_);
}

engine::Task<> DelayedUiActivator::StartAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  if (engine::Selectable* s = selectable_.get()) s->set_interactable(false);
  SettingsService* settings = ServiceLocator<SettingsService>::Get();
  if (!settings) {
    engine::Debug::LogError("DelayedUiActivator: no settings service");
    co_return;
  }
  const bool on = co_await settings->GetToggleSettingAsync();
  // The component may be destroyed while the setting is read; the token, taken before the wait,
  // stops the method before it touches the members.
  token.ThrowIfCancellationRequested();
  if (engine::Selectable* s = selectable_.get()) s->set_interactable(true);
  if (UiToggleButton* t = toggle_.get()) t->SetState(on);
}

void DelayedUiActivator::OnToggled(bool on) {
  if (SettingsService* settings = ServiceLocator<SettingsService>::Get()) settings->SetToggleSetting(on);
}

void DelayedUiActivator::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("toggle", toggle_);
  a("selectable", selectable_);
}

void AddressableSpriteView::ClearImage() {
  if (engine::Image* i = image_.get()) {
    i->set_enabled(false);
    i->set_sprite(nullptr);
  }
}

void AddressableSpriteView::Start() {
  // A subclass that loads in OnEnable already has a handle here. A finished load is shown, a
  // pending one is left to its listener, and Load runs only when nothing is held.
  if (handle_.IsValid() && handle_.Status() == engine::AsyncOperationStatus::Succeeded)
    OnLoaded(handle_.Result());
  else if (!handle_.IsValid())
    Load();
}

void AddressableSpriteView::Load() {
  if (!sprite_.RuntimeKeyIsValid()) return;
  Release();  // never more than one load held
  handle_ = engine::Addressables::LoadAssetAsync<engine::Sprite>(sprite_);
  listener_ = handle_.Completed() += [this](engine::AsyncOperationHandle<engine::Sprite> h) {
    if (h.Status() == engine::AsyncOperationStatus::Succeeded) OnLoaded(h.Result());
  };
}

void AddressableSpriteView::Release() {
  if (!handle_.IsValid()) return;
  // Removed first, so a load that finishes later cannot put its sprite into the image.
  handle_.Completed() -= listener_;
  listener_ = 0;
  engine::Addressables::Release(handle_);
  handle_ = {};
}

void AddressableSpriteView::OnLoaded(engine::Sprite* sprite) {
  if (engine::Image* i = image_.get()) {
    i->set_sprite(sprite);
    i->set_enabled(true);
  }
}

void AddressableSpriteView::OnDestroy() {
  ClearImage();
  Release();
}

void AddressableSpriteView::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("image", image_);
  a("sprite", sprite_);
}

void ProgressRatioView::Start() {
  started_ = true;
  if (IExperienceService* e = Experience()) Show(e->Counters());
  Subscribe();
  slider_ = gameObject()->GetComponent<engine::Slider>();
}

void ProgressRatioView::OnEnable() {
  // The first enable comes before Start, which subscribes itself; later enables renew what
  // OnDisable removed.
  if (started_) Subscribe();
}

void ProgressRatioView::Subscribe() {
  Unsubscribe();
  IExperienceService* e = Experience();
  if (!e) return;
  handler_ = e->AddCountersChanged([this](const ProgressCounters& c) { Show(c); });
}

void ProgressRatioView::Unsubscribe() {
  if (handler_ == 0) return;
  if (IExperienceService* e = Experience()) e->RemoveCountersChanged(handler_);
  handler_ = 0;
}

void ProgressRatioView::Show(const ProgressCounters& counters) {
  // Copied by value because the posted work may run after the counters reference has ended; the
  // Ref likewise lets it notice a view destroyed in between.
  const uint32_t experience = counters.Experience;
  const uint32_t next = counters.ExperienceToNextLevel;
  engine::Ref<ProgressRatioView> self(this);
  MainThreadDispatcher::Enqueue([self, experience, next] {
    ProgressRatioView* view = self.get();
    if (!view) return;
    if (engine::TMP_Text* t = view->valueText_.get()) t->set_text(engine::StringFormat(kPairFormat, experience, next));
    // 150 of 600 gives 0.25; the casts keep the division from being an integer one, which would
    // give 0.
    if (engine::Slider* s = view->slider_.get())
      s->set_value(next == 0 ? 0.0f : static_cast<float>(experience) / static_cast<float>(next));
    engine::Debug::Log("hud: experience bar " + std::to_string(experience) + " / " + std::to_string(next));
  });
}

void ProgressRatioView::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("valueText", valueText_);
}

void ActiveStateRelay::SetFirst(bool on) {
  if (engine::GameObject* o = first_.get()) o->SetActive(on);
  UpdateSelf();
}

void ActiveStateRelay::SetSecond(bool on) {
  if (engine::GameObject* o = second_.get()) o->SetActive(on);
  UpdateSelf();
}

void ActiveStateRelay::HideBoth() {
  if (engine::GameObject* o = second_.get()) o->SetActive(false);
  if (engine::GameObject* o = first_.get()) o->SetActive(false);
  UpdateSelf();
}

// activeSelf reads each object's own flag whatever its parents do, so an object placed under this
// one can still bring it back after it was hidden.
void ActiveStateRelay::UpdateSelf() {
  const engine::GameObject* a = first_.get();
  const engine::GameObject* b = second_.get();
  gameObject()->SetActive((a && a->activeSelf()) || (b && b->activeSelf()));
}

void ActiveStateRelay::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("first", first_);
  a("second", second_);
}

void NumberBadge::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("text", text_);
  a("second", second_);
}

engine::Task<> CounterTextDisplay::WaitForEntryAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  while (!entry_) co_await engine::Delay(std::chrono::milliseconds(kPollMilliseconds), token);
  // entry_ can be replaced later through set_entry, so the entry that really holds the handler is
  // kept for OnDestroy.
  listened_ = entry_;
  handler_ = entry_->AddStateApplied([self = engine::Ref<CounterTextDisplay>(this)] {
    if (CounterTextDisplay* d = self.get()) d->Refresh();
  });
}

void CounterTextDisplay::OnDestroy() {
  if (UpgradeOfferEntry* e = listened_.get(); e && handler_) e->RemoveStateApplied(handler_);
  handler_ = 0;
}

void CounterTextDisplay::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("entry", entry_);
  a("badge", badge_);
}

void CounterTextDisplay::SetNumber(int n) {
  if (NumberBadge* b = badge_.get()) b->SetNumber(n);
}

void CounterTextDisplay::Refresh() {
  UpgradeOfferEntry* e = entry_.get();
  NumberBadge* b = badge_.get();
  if (!e || !b || e->state() == UpgradeEntryState::LevelRequired) return;
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(b->text()), b->secondGraphic()}) {
    if (!g) continue;
    engine::Color c = g->color();
    c.a = 0.f;
    g->set_color(c);
  }
}

// Null and empty are tested first, so the definition is read only when the entry reports that it
// is not empty.
bool CounterTextDisplay::HasNoRequirement() const {
  const UpgradeOfferEntry* e = entry_.get();
  return !e || e->IsEmpty() || e->definition().requiredLevel == 0;
}

}  // namespace game
