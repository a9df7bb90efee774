/*
 * Puts characters' health, names and icons on the HUD and holds labels over world objects.
 * HudTeamBinder hands the player to its bars at start and the team's members to the friend cards,
 * again on each team size event. Bind hooks a bar to the entity's vitals; a health event then runs
 * through EntityBarBase to ValueBarFill, which posts the slider change to the main thread. Card
 * names arrive from an asynchronous translation, repeated when the language changes. Event
 * handlers capture a raw `this`, so they must be removed before their owner dies.
 */
#include "ui/HudBars.h"

#include <optional>

#include "characters/PlayerInstance.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/SceneComponentCache.h"
#include "engine/core/Debug.h"
#include "core/LocalizationAccess.h"
#include "core/LocalizationService.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/render/Camera.h"
#include "ui/TranslationStep.h"
#include "world/items/NoOwner.h"

namespace game {

void ValueBarFill::SetValue(float value) {
  engine::Ref<ValueBarFill> self(this);
  // The action holds a Ref instead of `this`: the bar may be destroyed before the queue runs, and
  // get() then yields null and the redraw is dropped.
  MainThreadDispatcher::Enqueue([self, value] {
    ValueBarFill* bar = self.get();
    if (!bar) return;
    engine::Slider* s = bar->slider_.get();
    if (!s) return;
    const float maximum = bar->maximum_.load();
    // With a maximum of 120, a value of 30 sets the slider to 0.25. The zero test covers a maximum
    // not yet set, which would otherwise be a division by zero.
    s->set_value(maximum == 0.0f ? 0.0f : value / maximum);
  });
}

void ValueBarFill::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  // The archive works on a plain float, so the atomic is copied out and the result stored back,
  // which serves loading and saving alike.
  float m = maximum_.load();
  a("maximum", m);
  maximum_.store(m);
}

void EntityBarBase::Bind(IHudEntity* entity) {
  // Leaving before Detach keeps the bar on its previous entity.
  if (!entity || NoOwner::Is(entity)) return;
  Detach();
  if (ValueBarFill* b = bar_.get()) {
    // The bar starts full, and stays so until a health event arrives; for an entity without vitals
    // that is its lasting state.
    b->SetMax(entity->BarMaximum());
    b->SetValue(entity->BarMaximum());
  }
  LevelledVitals* vitals = entity->Vitals();
  if (!vitals) return;
  vitals_ = vitals;
  healthHandler_ = vitals->AddHealthChanged([this](float v) { OnHealthChanged(v); });
  maxHandler_ = vitals->AddMaxHealthChanged([this](float m) { OnMaxHealthChanged(m); });
}

void EntityBarBase::Detach() {
  // If the vitals are already gone there is nothing to unhook, and only the ids are reset.
  if (LevelledVitals* v = vitals_.get()) {
    v->HealthChanged.Remove(healthHandler_);
    v->MaxHealthChanged.Remove(maxHandler_);
  }
  vitals_ = nullptr;
  healthHandler_ = maxHandler_ = 0;
}

void EntityBarBase::OnHealthChanged(float value) {
  if (ValueBarFill* b = bar_.get()) b->SetValue(value);
}

// Stores the maximum without moving the slider; the new value counts from the next redraw that
// runs.
void EntityBarBase::OnMaxHealthChanged(float maximum) {
  if (ValueBarFill* b = bar_.get()) b->SetMax(maximum);
}

void EntityBarBase::OnEntityAnnounced(const HudEntityAnnouncement& announcement) {
  // A departure is ignored, so the bar keeps its last entity.
  if (announcement.present) Bind(announcement.entity);
}

void EntityBarBase::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("text", text_);
  a("nameText", nameText_);
  a("bar", bar_);
}

// Starts with the placeholder's key, so the refresh in OnEnable has something to translate before
// the first Bind.
EntityInfoCard::EntityInfoCard() : nameKey_(NoOwner::kNameKey) {}

void EntityInfoCard::Bind(IHudEntity* entity) {
  if (!entity) return;
  // The base ignores the placeholder entity, but the card still goes on to show its name and icon.
  EntityBarBase::Bind(entity);
  if (!NoOwner::Is(entity)) bound_ = dynamic_cast<engine::Object*>(entity);
  nameKey_ = entity->NameKey();
  RefreshName();
  // The icon must be set before the animation, which picks its clip by whether the image is
  // enabled.
  SetIcon(entity);
  PlayIconAnimation();
}

void EntityInfoCard::SetIcon(IHudEntity* entity) {
  engine::Image* i = icon_.get();
  if (!i || !entity) return;
  engine::Sprite* icon = entity->Icon();
  i->set_sprite(icon);
  i->set_enabled(icon != nullptr);
}

void EntityInfoCard::PlayIconAnimation() {
  engine::Animation* a = animation_.get();
  engine::Image* i = icon_.get();
  if (!a || !i) return;
  a->Play(i->enabled() ? kIconShownClip : kIconHiddenClip);
}

void EntityInfoCard::SetMarkerA(bool on) {
  if (ActiveStateRelay* r = markers_.get()) r->SetFirst(on);
}

void EntityInfoCard::SetMarkerB(bool on) {
  if (ActiveStateRelay* r = markers_.get()) r->SetSecond(on);
}

void EntityInfoCard::SetCount(int n) {
  NumberBadge* b = badge_.get();
  if (!b) return;
  // A count of zero or less hides the badge; the next positive one brings it back.
  if (n <= 0) {
    b->gameObject()->SetActive(false);
    return;
  }
  if (!b->gameObject()->activeSelf()) b->gameObject()->SetActive(true);
  b->SetNumber(n);
}

void EntityInfoCard::Clear() {
  if (ActiveStateRelay* r = markers_.get()) r->HideBoth();
  if (NumberBadge* b = badge_.get()) b->gameObject()->SetActive(false);
}

void EntityInfoCard::RefreshName() { engine::Forget(RefreshNameAsync()); }

// Translates the current key and writes it to the label. Refreshes may overlap: if request 1
// finishes after request 2 has started, 1 no longer equals nameRequest_ and its text is discarded.
engine::Task<> EntityInfoCard::RefreshNameAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  const int request = ++nameRequest_;
  std::string name = co_await TranslateKeyAsync(nameKey_);
  // Must come before any member is touched, since the card may have been destroyed during the
  // wait.
  token.ThrowIfCancellationRequested();
  if (request != nameRequest_) co_return;  // a later refresh wins
  if (engine::TMP_Text* t = nameText()) t->set_text(name);
}

void EntityInfoCard::Resubscribe() {
  // OnEnable and Start both come here; dropping the old handler first keeps the card at one
  // subscription.
  Unsubscribe();
  if (LocalizationService* l = LocalizationAccess::Get()) languageHandler_ = l->LanguageChanged().Add([this] { RefreshName(); });
}

void EntityInfoCard::Unsubscribe() {
  if (languageHandler_ == 0) return;
  if (LocalizationService* l = LocalizationAccess::Get()) l->LanguageChanged().Remove(languageHandler_);
  languageHandler_ = 0;
}

void EntityInfoCard::OnEnable() {
  Resubscribe();
  RefreshName();
}

// Second chance to subscribe, for a localization service that was not there yet in OnEnable.
void EntityInfoCard::Start() { Resubscribe(); }

void EntityInfoCard::OnDisable() { Unsubscribe(); }

void EntityInfoCard::Serialize(engine::Archive& a) {
  EntityBarBase::Serialize(a);
  a("icon", icon_);
  a("markers", markers_);
  a("badge", badge_);
  a("animation", animation_);
}

void WorldAnchoredLabel::Awake() {
  // Without a parent the anchor stays null and Update leaves the label where it is.
  if (engine::Transform* parent = transform()->parent()) anchor_ = parent;
}

void WorldAnchoredLabel::Update() {
  GameManager* manager = GameManager::Instance();
  engine::GameObject* cameraObject = manager ? manager->mainCamera() : nullptr;
  engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
  engine::Transform* anchor = anchor_.get();
  engine::Transform* moved = moved_.get();
  if (!camera || !anchor || !moved) return;
  // The offset is added in world space, before projection: an anchor at (2, 0, 5) with the default
  // offset projects the point (2, 3.5, 5).
  moved->set_position(camera->WorldToScreenPoint(anchor->position() + offset));
}

void WorldAnchoredLabel::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("offset", offset);
  a("moved", moved_);
}

}  // namespace game

namespace game {

void HudTeamBinder::Start() {
  auto* player = dynamic_cast<IHudEntity*>(PlayerInstance::Component());
  if (!player) {
    engine::Debug::LogWarning("hud: no player to bind the bars to");
  } else {
    for (const engine::Ref<EntityBarBase>& bar : playerBars)
      if (EntityBarBase* b = bar.get()) b->Bind(player);
    if (LevelledVitals* vitals = player->Vitals()) {
      vitals_ = vitals;
      shownHealth_ = vitals->CurrentHealth();
      healthHandler_ = vitals->AddHealthChanged([this](float health) { LogHealth(health); });
      engine::Debug::Log("hud: health bar " + std::to_string(static_cast<int>(shownHealth_)) + " / " +
                         std::to_string(static_cast<int>(vitals->MaxHealth())));
    }
  }
  // Removing first keeps a single registration. This runs even when no player was found, so friend
  // cards work without one.
  GameEvents::TeamSizeChanged.Remove<&HudTeamBinder::OnTeamSizeChanged>(this);
  GameEvents::TeamSizeChanged.Add<&HudTeamBinder::OnTeamSizeChanged>(this);
  RefreshTeam();
}

void HudTeamBinder::LogHealth(float health) {
  LevelledVitals* vitals = vitals_.get();
  // An event that repeats the last logged health is skipped. The log cuts fractions, so 79.6 reads
  // 79.
  if (!vitals || health == shownHealth_) return;
  shownHealth_ = health;
  engine::Debug::Log("hud: health bar " + std::to_string(static_cast<int>(health)) + " / " +
                     std::to_string(static_cast<int>(vitals->MaxHealth())));
}

void HudTeamBinder::Detach() {
  if (LevelledVitals* v = vitals_.get()) v->HealthChanged.Remove(healthHandler_);
  vitals_ = nullptr;
  healthHandler_ = 0;
}

void HudTeamBinder::OnDestroy() {
  GameEvents::TeamSizeChanged.Remove<&HudTeamBinder::OnTeamSizeChanged>(this);
  Detach();
}

void HudTeamBinder::RefreshTeam() { engine::Forget(RefreshTeamAsync()); }

// Deals the team out to the cards in order. With three cards and two members, cards 0 and 1 are
// bound and card 2 is cleared. Without a manager or cache the cards stay untouched; an empty
// optional clears them all.
engine::Task<> HudTeamBinder::RefreshTeamAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  GameManager* manager = GameManager::Instance();
  SceneComponentCache* cache = manager ? manager->componentCache() : nullptr;
  if (!cache) co_return;
  std::optional<FriendList> team = co_await cache->GetTeamFriendsAsync();
  token.ThrowIfCancellationRequested();
  size_t next = 0;
  if (team)
    for (const engine::Ref<INpcFriend>& member : *team) {
      auto* entity = dynamic_cast<IHudEntity*>(member.get());
      // A member that is no HUD entity uses up no card, and members beyond the last card are not
      // shown.
      if (!entity || next >= friendCards.size()) continue;
      EntityInfoCard* card = friendCards[next].get();
      const size_t index = next++;
      // A card already bound to this member is left alone, which avoids a needless resubscription,
      // animation and log line. Its place is still taken, as `next` has moved on.
      if (!card || card->boundEntity() == entity) continue;
      card->Bind(entity);
      if (auto* c = dynamic_cast<engine::Component*>(entity))
        engine::Debug::Log("hud: friend card " + std::to_string(index + 1) + " shows " + c->gameObject()->name());
    }
  for (; next < friendCards.size(); ++next)
    if (EntityInfoCard* card = friendCards[next].get()) card->Clear();
}

void HudTeamBinder::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("playerBars", playerBars);
  a("friendCards", friendCards);
}

}  // namespace game
