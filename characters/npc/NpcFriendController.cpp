/*
 * Turns the companion's scene events into state and passes the work to its sibling components.
 * Awake gathers those siblings, and OnCharacterStart adds what depends on them: the destination
 * callback and the footstep tracker. TryJoinTeam is the main fork, since its answer sets either
 * inTeam_ or sentToStart_, and OnCollisionEnter reads the second to switch the object off at its
 * start. Hostile contacts store a direction that FixedUpdate uses after a knockback death.
 * Inventory changes, marks and shot counts go through combat(), which may be null, so each of
 * those paths checks it first.
 */
#include "characters/npc/NpcFriendController.h"

#include "audio_fx/DecalSpawner.h"
#include "audio_fx/NpcFriendSounds.h"
#include "characters/FootstepSurfaceTracker.h"
#include "characters/npc/DiscoverableId.h"
#include "characters/npc/NpcFriendCombat.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/GameplayEventHub.h"
#include "core/ISpawnHook.h"
#include "core/InGameMessageService.h"
#include "core/LocalizationService.h"
#include "core/OneTimeHintService.h"
#include "core/ServiceLocator.h"
#include "core/TransformListenerRegistry.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "persistence/AnalyticsService.h"
#include "ui/InGameMessageArgs.h"
#include "ui/UiPanelService.h"
#include "world/items/PlayerService.h"

namespace game {

NpcFriendController::NpcFriendController() = default;
NpcFriendController::~NpcFriendController() = default;

// The runtime flags such as inTeam_, sentToStart_ and giftGiven_ are not written here; a restored
// member gets inTeam_ back through OnRestored. knockbackTime is also the live countdown of the
// push, so an archive written during a push holds the time left, not the authored length.
void NpcFriendController::Serialize(engine::Archive& a) {
  KillableCharacter::Serialize(a);
  a("followDistance", followDistance);
  a("knockbackTime", knockbackTime);
  a("deathDecal", deathDecal);
  a("giftEntries", giftEntries);
  a("assetReference", assetReference);
  a("hostileLayerName", hostileLayerName);
  a("startTag", startTag);
  a("lostFlagName", lostFlagName);
  a("giftTextKey", giftTextKey);
  a("memberTag", memberTag);
}

void NpcFriendController::Awake() {
  animator_ = GetComponent<CharacterAnimatorBase>();
  sounds_ = GetComponent<NpcFriendSounds>();
  destinationRegistry_ = GetComponentInParent<TransformListenerRegistry>();
  combat_ = GetComponent<NpcFriendCombat>();
  currentFollowDistance_ = followDistance;
  // The asset blocks the frame until it is there.
  if (assetReference.RuntimeKeyIsValid()) {
    assetHandle_ = engine::Addressables::LoadAssetAsync<engine::Object>(assetReference);
    loadedAsset_ = assetHandle_.WaitForCompletion();
  }
}

void NpcFriendController::OnCharacterStart() {
  SubscribeFocus();
  discoverableId_ = GetComponent<DiscoverableId>();
  if (TransformListenerRegistry* registry = destinationRegistry_.get()) {
    // The callback holds a Ref instead of a raw this, because the registry can call it after the
    // friend is gone; get() then gives null and the call does nothing. A value that is not a
    // Transform casts to null and clears the destination.
    engine::Ref<NpcFriendController> self = this;
    registry->Register([self](engine::Object* value) {
      if (NpcFriendController* c = self.get()) c->SetFollowDestination(dynamic_cast<engine::Transform*>(value));
    });
  }
  footsteps_ = std::make_unique<FootstepSurfaceTracker>(sounds_.get(), animator_.get());
}

// The subscription taken here lasts through a disable until OnDestroy, so enabling the friend
// again relies on SubscribeFocus replacing the handler instead of adding one.
void NpcFriendController::OnEnable() { SubscribeFocus(); }

void NpcFriendController::SubscribeFocus() {
  // Removed first, so that a start after an enable never subscribes twice.
  GameEvents::CameraFocusChanged.Remove<&NpcFriendController::SetInvulnerable>(this);
  GameEvents::CameraFocusChanged.Add<&NpcFriendController::SetInvulnerable>(this);
}

void NpcFriendController::UnsubscribeFocus() {
  GameEvents::CameraFocusChanged.Remove<&NpcFriendController::SetInvulnerable>(this);
}

void NpcFriendController::OnDestroy() {
  UnsubscribeFocus();
  ReleaseAsset();
}

// Resetting the handle makes a second call harmless: ReloadAsset may already have released it by
// the time OnDestroy comes here.
void NpcFriendController::ReleaseAsset() {
  if (assetHandle_.IsValid()) engine::Addressables::Release(assetHandle_);
  assetHandle_ = {};
  loadedAsset_ = nullptr;
}

void NpcFriendController::ReloadAsset() {
  ReleaseAsset();
  // An invalid reference ends here with the old asset already released, so LoadedAsset() is null
  // afterwards.
  if (!assetReference.RuntimeKeyIsValid()) return;
  assetHandle_ = engine::Addressables::LoadAssetAsync<engine::Object>(assetReference);
  loadedAsset_ = assetHandle_.WaitForCompletion();
}

void NpcFriendController::Update() {
  // The tracker exists from OnCharacterStart on, hence the null check; a dead friend makes no
  // further footstep updates.
  if (!isDead && footsteps_) footsteps_->OnStateChanged();
}

// Pushes only after a death by attack type 67, which sets knockbackActive_. The force is applied
// once per physics step while knockbackTime lasts: 1.5 s at a step of 0.02 s, for example, is
// about 75 pushes of 300 along the stored direction.
void NpcFriendController::FixedUpdate() {
  if (!knockbackActive_ || knockbackTime <= 0.f) return;
  engine::Rigidbody* b = body.get();
  if (b) b->AddForce(knockbackDirection_ * kKnockbackForce, engine::ForceMode::Force);
  knockbackTime -= engine::Time::fixedDeltaTime();
  if (knockbackTime < 0.f && b) b->set_constraints(static_cast<engine::RigidbodyConstraints>(kFrozenAll));
}

void NpcFriendController::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (footsteps_) footsteps_->OnContact(other);
  if (other->layer() == engine::LayerMask::NameToLayer(hostileLayerName)) {
    // Kept on each hostile contact while the friend still lives, so that a later knockback death
    // has a direction ready; the latest contact wins. A near-zero velocity has no usable direction
    // and stores the zero vector, which gives no push.
    const engine::Vector3 v = collision.relativeVelocity();
    knockbackDirection_ = v.magnitude() > 1e-5f ? v.normalized() : engine::Vector3{};
  }
  // This ends the way back of a refused friend: sentToStart_ must be set first, so a friend that
  // merely stands at its start stays active.
  if (sentToStart_ && other->CompareTag(startTag)) gameObject()->SetActive(false);
}

void NpcFriendController::SetFollowing(bool value) {
  if (value && !isFollowing_) engine::Debug::Log("friend: " + name() + " follows the player");
  isFollowing_ = value;
}

void NpcFriendController::SetInvulnerable(bool value) {
  if (LevelledVitals* v = vitals.get()) v->SetInvulnerable(value);
}

void NpcFriendController::RecordMet() {
  // discoverableId_ is looked up in OnCharacterStart, so a call before that marks nothing.
  if (DiscoverableId* id = discoverableId_.get()) id->MarkFound();
}

void NpcFriendController::PlayJoinSound() {
  if (NpcFriendSounds* s = sounds_.get()) s->PlayJoin();
}

void NpcFriendController::PlayLeaveSound() {
  if (NpcFriendSounds* s = sounds_.get()) s->PlayLeave();
}

// inTeam_ is set on acceptance alone, so a refused friend may ask again; giftGiven_ then holds
// back a second gift, while the saved event and the leave sound repeat. The friend counts as met
// before the service is even looked up, whatever the answer.
void NpcFriendController::TryJoinTeam() {
  if (inTeam_) return;
  RecordMet();
  // The first hook found is detached and the search stops there; a second hook on the same object
  // would stay attached.
  for (engine::Component* c : GetComponents<engine::Component>())
    if (auto* hook = dynamic_cast<ISpawnHook*>(c)) {
      hook->Detach();
      break;
    }
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("NpcFriendController.TryJoinTeam on '" + name() + "': there is no PlayerService");
    return;
  }
  const bool accepted = items->TryJoinTeam(this);
  // A friend with a non-zero identity gets the message on a refusal too, because GiveGift shows
  // its panel to identity 0 alone. Identity 5 refused gives the message and no panel; identity 0
  // refused gives no message.
  if (accepted || characterIdentity != 0) {
    if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get())
      messages->Say(kJoinMessage, {std::to_string(characterIdentity)});
  }
  if (accepted) {
    engine::Debug::Log("friend: " + name() + " joins the team");
    PlayJoinSound();
    inTeam_ = true;
    if (auto* hints = dynamic_cast<OneTimeHintService*>(GameServices::Get(GameServiceId::OneTimeHints)))
      hints->ShowOnce(OneTimeHint{kJoinHint});
    return;
  }
  engine::Debug::Log("friend: " + name() + " is refused and goes back to its start");
  GiveGift();
  sentToStart_ = true;
  GameplayEventHub::GroupMemberSaved.Raise(Identity());
  PlayLeaveSound();
}

std::optional<GiftEntry> NpcFriendController::PickGiftEntry() const {
  if (giftEntries.empty()) return std::nullopt;
  // Range with integers leaves out its upper bound, so three entries give index 0, 1 or 2. An
  // entry listed twice is twice as likely to be picked.
  return giftEntries[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(giftEntries.size())))];
}

void NpcFriendController::GiveGift() {
  // A refused friend hands over one gift, however often it asks again.
  if (giftGiven_) return;
  const std::optional<GiftEntry> entry = PickGiftEntry();
  // With no entries giftGiven_ stays false, so a later refusal looks for a gift again.
  if (!entry) return;
  giftGiven_ = true;
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) return;
  const bool added = items->AddItem(entry->kind, entry->count, false);
  // The inventory did not take the item, so it lands in the world at the friend's position, and
  // the panel is skipped.
  if (!added) {
    items->DropAt(WorldPosition(), entry->kind, entry->count);
    return;
  }
  if (characterIdentity != 0) return;
  auto* localization = dynamic_cast<LocalizationService*>(GameServices::Get(GameServiceId::Localization));
  // Without the localization service the raw key and the enum's own name stand in for the
  // translated texts.
  std::string text = localization ? localization->Translate(giftTextKey) : giftTextKey;
  const std::string kindName =
      localization ? localization->Translate(engine::EnumToString(entry->kind)) : engine::EnumToString(entry->kind);
  // Only the first placeholder is filled, and 3 is its length: "Take {0}" with the kind name "Key"
  // becomes "Take Key". A text without it is shown unchanged.
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, kindName);
  if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get())
    panels->Open(kGiftPanel, std::any(InGameMessageArgs{1, text}));
}

void NpcFriendController::LeaveTeam() {
  inTeam_ = false;
  if (LevelledVitals* v = vitals.get()) v->ClearMaxHealthChanged();
  AnalyticsService::TrackFlag(lostFlagName, 1);
}

void NpcFriendController::SetDeathDrag() {
  if (engine::Rigidbody* b = body.get()) b->set_drag(kKnockbackDrag);
}

// Type 8 plays the electrocuted death, type 67 the knockback death and any other type the plain
// one. The lock is set after the play call, once the death pose has been chosen.
void NpcFriendController::PlayDeathAnimation(int attackType) {
  CharacterAnimatorBase* a = animator_.get();
  if (!a) return;
  if (attackType == kElectricAttack) a->PlayElectrocutedDeath();
  else if (attackType == kKnockbackAttack) a->PlayKnockbackDeath();
  else a->PlayDeath();
  a->stateLocked = true;
}

// The isDead check makes a second kill do nothing, so the team is left and the decal scheduled
// just once. The drag is raised for a knockback death alone, since no other death gets the push
// that it slows.
void NpcFriendController::OnKilled(int attackType, engine::Object* killer) {
  if (isDead) return;
  knockbackActive_ = attackType == kKnockbackAttack;
  if (knockbackActive_) SetDeathDrag();
  KillableCharacter::OnKilled(attackType, killer);
  isDead = true;
  engine::Debug::Log("friend: " + name() + " died");
  LeaveTeam();
  PlayDeathAnimation(attackType);
  // Invoke takes the method by name, so this string must match the one registered in Reflect.
  Invoke("SpawnDeathDecal", kDecalDelaySeconds);
}

void NpcFriendController::SpawnDeathDecal() {
  if (DecalSpawner* decal = deathDecal.get()) decal->SpawnAndSpread();
}

void NpcFriendController::PlayAction() {
  if (isDead) return;
  if (CharacterAnimatorBase* a = animator_.get()) a->PlayActionA();
}

// BarMaximum passes this on to the HUD, so a bar has to cope with 0 when the friend has no vitals.
float NpcFriendController::MaxHealth() const {
  const LevelledVitals* v = vitals.get();
  return v ? v->MaxHealth() : 0.f;
}

NpcFriendCombat* NpcFriendController::combat() const {
  // Taken on demand too: a restored member may be told its marks before it wakes.
  if (!combat_) combat_ = GetComponent<NpcFriendCombat>();
  return combat_.get();
}

// Sets the flag alone. The chance roll itself is made by the combat component's own
// EnableChanceAttack with a percentage, so a mark set here does not bring a roll with it; the
// second mark works the same way.
void NpcFriendController::EnableChanceAttack(bool on) {
  if (NpcFriendCombat* c = combat(); on && c) c->SetChanceAttackEnabled();
}

void NpcFriendController::EnableSecondAttack(bool on) {
  if (NpcFriendCombat* c = combat(); on && c) c->SetSecondAttackEnabled();
}

// Reached through the friend's inventory row; this is how weapon items arm the combat component.
// Without that component the change is dropped.
void NpcFriendController::OnSlotChanged(const InventorySlotChange& change) {
  if (NpcFriendCombat* c = combat()) c->HandleCombatMessage(change);
}

std::string NpcFriendController::TagText() const {
  const engine::GameObject* go = gameObject();
  return go ? go->tag() : std::string();
}

engine::Vector3 NpcFriendController::WorldPosition() const { return transform()->position(); }

bool NpcFriendController::MatchesTag() const {
  const engine::GameObject* go = gameObject();
  return go && go->CompareTag(memberTag);
}

// Rolled anew on each call, so a caller that needs one steady item has to keep the result.
std::optional<ItemRecord> NpcFriendController::CarriedItem() const {
  const std::optional<GiftEntry> entry = PickGiftEntry();
  if (!entry) return std::nullopt;
  return ItemRecord(entry->kind, entry->count);
}

// The event is a field of the combat component, so the pointer is good only while that component
// lives, and it is null when there is none. The two sources below follow the same rule.
engine::Event<bool>* NpcFriendController::ChanceMarkSource() {
  NpcFriendCombat* c = combat();
  return c ? &c->chanceMarkChanged : nullptr;
}

engine::Event<bool>* NpcFriendController::SecondMarkSource() {
  NpcFriendCombat* c = combat();
  return c ? &c->secondMarkChanged : nullptr;
}

engine::Event<int>* NpcFriendController::ShotCountSource() {
  NpcFriendCombat* c = combat();
  return c ? &c->ammoChanged : nullptr;
}

}  // namespace game
