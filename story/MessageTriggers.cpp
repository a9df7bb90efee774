/*
 * Ties scene colliders and scene events to messages and pickup notices. MessageZone and
 * NoticeKind4Host each own one notice: Awake builds it from the serialized object and text and
 * points its collectRequested callback back at the component, so a collect asked for by the notice
 * and one asked for by the scene run through the same CollectAsync. Two flags guard that path,
 * collecting_ while the notice is awaited and collected_ after a success. Show and HideNotice do
 * nothing before Awake has made the notice, while MessageZone's Start and OnTriggerEnter rely on
 * it being there.
 */
#include "story/MessageTriggers.h"

#include "audio_fx/ExtinguisherPickupSounds.h"
#include "core/InGameMessageService.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/TextMeshPro.h"
#include "world/items/IPickupFeedback.h"

namespace game {
namespace {

// The feedback component of an object, with the component that carries it.
std::pair<IPickupFeedback*, engine::Component*> FindFeedback(engine::GameObject* go) {
  auto* feedback = go->GetComponent<IPickupFeedback>();
  // The cast crosses from the interface to the component that implements it; null stays null, so
  // an object without feedback gives a pair of nulls.
  return {feedback, dynamic_cast<engine::Component*>(feedback)};
}

}  // namespace

void MessageOnEnterTrigger::Serialize(engine::Archive& a) {
  a("messageId", messageId);
  a("once", once);
}

void MessageOnEnterTrigger::OnTriggerEnter(engine::Collider* other) {
  if (triggered_ || !other) return;
  if (!TagHelper::IsPlayer(other->gameObject())) return;
  // With once set, the first entry latches triggered_ and later ones return above; with once clear
  // this stores false and each entry speaks again. The latch comes before the service lookup, so
  // an entry that finds no service still counts.
  triggered_ = once;
  InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get();
  if (!messages) {
    engine::Debug::LogError("MessageOnEnterTrigger: there is no InGameMessageService (null reference)");
    return;
  }
  messages->Say(messageId, {});
}

void MessageZone::Serialize(engine::Archive& a) {
  a("amount", amount);
  a("secondHealValue", secondHealValue);
  a("noticeObject", noticeObject);
  a("noticeText", noticeText);
}

void MessageZone::Awake() {
  notice_ = std::make_unique<NoticeKind3>(amount, noticeObject.get(), noticeText.get());
  // Captures a Ref and not this, so a request that arrives after the component is gone finds null
  // and does nothing.
  notice_->collectRequested = [self = engine::Ref<MessageZone>(this)] {
    if (MessageZone* zone = self.get()) zone->Collect();
  };
}

void MessageZone::Start() {
  if (healPoolFactory_) notice_->set_healPool(healPoolFactory_(secondHealValue, amount));
  auto [feedback, owner] = FindFeedback(gameObject());
  notice_->set_feedback(feedback, owner);
}

void MessageZone::OnTriggerEnter(engine::Collider* other) {
  if (entered_ || !other) return;
  engine::GameObject* go = other->gameObject();
  // Other objects leave entered_ clear, so they do not use up the zone's single hand-over of the
  // player to the notice.
  if (!TagHelper::IsPlayer(go)) return;
  notice_->set_player(go);
  entered_ = true;
}

void MessageZone::Show(int mode) {
  if (notice_) notice_->Show(mode);
}

void MessageZone::Collect() { engine::Forget(CollectAsync()); }

engine::Task<bool> MessageZone::CollectAsync() {
  // One collect at a time, and none after a success.
  if (!notice_ || collecting_ || collected_) co_return false;
  collecting_ = true;
  // The zone may be destroyed while the notice is awaited. After the co_await its members are
  // reached through this Ref alone, and if it gives null the result is returned with no flag
  // touched.
  engine::Ref<MessageZone> self(this);
  const bool taken = co_await notice_->CollectAsync();
  MessageZone* zone = self.get();
  if (!zone) co_return taken;
  // Cleared after a failure too, which is what lets a later collect try again.
  zone->collecting_ = false;
  if (!taken) co_return false;
  zone->collected_ = true;
  engine::Debug::Log("zone: " + zone->name() + " collected");
  if (auto* trigger = zone->GetComponent<engine::Collider>()) engine::Object::Destroy(trigger);
  engine::Object::Destroy(zone->gameObject());
  co_return true;
}

void MessageZone::HideNotice() {
  if (notice_) notice_->Hide();
}

void NoticeKind4Host::Serialize(engine::Archive& a) {
  a("noticeObject", noticeObject);
  a("noticeText", noticeText);
}

void NoticeKind4Host::Awake() {
  notice_ = std::make_unique<NoticeKind4>(noticeObject.get(), noticeText.get());
  auto [feedback, owner] = FindFeedback(gameObject());
  notice_->set_feedback(feedback, owner);
  notice_->set_sounds(GetComponentInChildren<ExtinguisherPickupSounds>(true));
  notice_->collectRequested = [self = engine::Ref<NoticeKind4Host>(this)] {
    if (NoticeKind4Host* host = self.get()) host->Collect();
  };
}

void NoticeKind4Host::Show(int mode) {
  if (notice_) notice_->Show(mode);
}

void NoticeKind4Host::Collect() { engine::Forget(CollectAsync()); }

// Keeps the same rules as MessageZone::CollectAsync, but has no collider to remove before the
// object.
engine::Task<bool> NoticeKind4Host::CollectAsync() {
  if (!notice_ || collecting_ || collected_) co_return false;
  collecting_ = true;
  engine::Ref<NoticeKind4Host> self(this);
  const bool taken = co_await notice_->CollectAsync();
  NoticeKind4Host* host = self.get();
  if (!host) co_return taken;
  host->collecting_ = false;
  if (!taken) co_return false;
  host->collected_ = true;
  engine::Debug::Log("extinguisher: " + host->name() + " collected");
  engine::Object::Destroy(host->gameObject());
  co_return true;
}

void NoticeKind4Host::HideNotice() {
  if (notice_) notice_->Hide();
}

}  // namespace game
