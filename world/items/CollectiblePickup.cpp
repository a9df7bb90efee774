/*
 * Runs a pickup along one of two paths that end in the same removal. By touch, OnTriggerEnter
 * calls Collect, which asks PlayerService to take the item; in notice mode touch is ignored and
 * CollectThroughNotice waits for the notice's answer. The flag taken_ is shared by both, so the
 * removal runs once. SetAmount and EnableCollecting form a second pair around armed_ and
 * canCollect, which holds back a dropped item until the player has stepped away.
 */
#include "world/items/CollectiblePickup.h"

#include "audio_fx/CollectibleItemSounds.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/NoticeBase.h"
#include "world/items/PlayerService.h"

namespace game {

namespace {
// The kinds whose object follows activeWhenShown.
bool FollowsShownState(ItemKind kind) {
  // Kinds outside this list get false, and RefreshActive then leaves their object's active state
  // as it was.
  switch (kind) {
    case ItemKind::StarterPrimary:
    case ItemKind::UpgradePrimary:
    case ItemKind::Key:
    case ItemKind::Grenade:
    case ItemKind::Shovel:
    case ItemKind::Hammer: return true;
    default: return false;
  }
}
}  // namespace

// Constructor and destructor are defined here because the header only forward-declares NoticeBase,
// and unique_ptr needs the complete type to delete it.
CollectiblePickup::CollectiblePickup() = default;
CollectiblePickup::~CollectiblePickup() = default;

void CollectiblePickup::Serialize(engine::Archive& a) {
  a("kind", kind);
  a("count", count);
  a("canCollect", canCollect);
  a("activeWhenShown", activeWhenShown);
  a("sounds", sounds);
  a("noticeObject", noticeObject);
  a("noticeText", noticeText);
  a("noticeMode", noticeMode);
}

void CollectiblePickup::Awake() {
  trigger_ = GetComponent<engine::Collider>();
  RefreshActive();
  if (!noticeMode) return;
  notice_ = std::make_unique<NoticeBase>(kind, count, noticeObject.get(), noticeText.get());
  // Collecting through the notice's mode 2 also removes the pickup once the item is taken.
  notice_->collectRequested = [self = engine::Ref<CollectiblePickup>(this)] {
    // The callback holds a Ref, not a bare this, so a request arriving after the pickup is gone
    // does nothing. Forget starts the task without anyone waiting for its result.
    if (CollectiblePickup* p = self.get()) engine::Forget(p->CollectThroughNotice());
  };
}

void CollectiblePickup::RefreshActive() {
  if (FollowsShownState(kind)) gameObject()->SetActive(activeWhenShown);
}

void CollectiblePickup::OnTriggerEnter(engine::Collider* other) {
  if (noticeMode || !canCollect || !other || !other->gameObject()) return;
  if (!other->gameObject()->CompareTag(TagHelper::kPlayerTag)) return;
  Collect();
}

void CollectiblePickup::OnTriggerExit(engine::Collider* other) {
  if (other && other->gameObject() && other->gameObject()->CompareTag(TagHelper::kPlayerTag)) EnableCollecting();
}

bool CollectiblePickup::Collect() {
  if (taken_) return false;  // taken this frame; the object goes at its end
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("CollectiblePickup.Collect: there is no PlayerService (null reference)");
    return false;
  }
  const bool taken = items->AddItem(kind, count);
  if (taken) {
    taken_ = true;
    engine::Debug::Log("pickup: " + gameObject()->name() + " taken (" + engine::EnumToString(kind) + " " +
                       std::to_string(count) + ")");
    PlaySoundsAndDestroy();
  }
  return taken;
}

// With count 1, SetAmount(5) makes count and the notice's amount 5; SetAmount(0) keeps 1 but still
// arms the pickup. The trigger is enabled even though collecting is off, since the player's exit
// from it is what turns collecting on.
void CollectiblePickup::SetAmount(int n) {
  if (n > 0) count = n;
  if (notice_) notice_->set_amount(count);
  armed_ = true;
  if (engine::Collider* c = trigger_.get()) c->set_enabled(true);
  canCollect = false;
}

void CollectiblePickup::ShowNotice(int mode) {
  if (noticeMode && notice_) notice_->Show(mode);
}

void CollectiblePickup::HideNotice() {
  if (noticeMode && notice_) notice_->Hide();
}

void CollectiblePickup::EnableCollecting() {
  // Only a pickup armed by SetAmount is switched on, so one authored with canCollect false stays
  // closed when the player walks out of it.
  if (armed_) canCollect = true;
}

engine::Task<bool> CollectiblePickup::CollectThroughNotice() {
  if (!noticeMode || !notice_ || taken_) co_return false;
  engine::Ref<CollectiblePickup> self(this);
  // The pickup may be destroyed during this wait, so members are reached afterwards only through
  // the Ref. The result is still returned when the pickup has gone.
  const bool taken = co_await notice_->CollectAsync();
  CollectiblePickup* pickup = self.get();
  if (taken && pickup && !pickup->taken_) {
    pickup->taken_ = true;
    pickup->PlaySoundsAndDestroy();
  }
  co_return taken;
}

void CollectiblePickup::PlaySoundsAndDestroy() {
  if (CollectibleItemSounds* s = sounds.get()) s->PlayAndDestroy();
  engine::GameObject* go = gameObject();
  // An instance tracked by Addressables has to be released there so that its bookkeeping stays
  // right; other objects are destroyed directly.
  if (engine::Addressables::IsTrackedInstance(go)) engine::Addressables::ReleaseInstance(go);
  else engine::Object::Destroy(go);
}

}  // namespace game
