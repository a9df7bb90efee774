/*
 * Runs the player's character: a small state machine drives animation, footsteps and listeners,
 * while input, inventory, team and health changes arrive from services and events. Awake gathers
 * the components of the object and publishes the instance; OnCharacterStart binds input,
 * subscribes and joins the inventory; OnDestroy takes all of that back. State changes go through
 * SetState, which refuses them once isDead is set. The team queries are coroutines built on
 * GetTeamMemberComponentsAsync, and they hold members as Ref, because a member may vanish while a
 * query waits.
 */
#include "characters/PlayerController.h"

#include <fmt/format.h>

#include <cmath>

#include "audio_fx/PlayerSounds.h"
#include "characters/IPlayerCombat.h"
#include "characters/combat/PlayerCombat.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "characters/player/HeroCharacterAnimator.h"
#include "characters/projectiles/IMarkable.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/CharacterRegistry.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/SceneComponentCache.h"
#include "core/UiSoundCues.h"
#include "core/GameServices.h"
#include "core/OneTimeHintService.h"
#include "core/ServiceLocator.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceTracker.h"
#include "input_camera/NearbyInteractableList.h"
#include "persistence/AnalyticsService.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "world/items/PlayerService.h"
#include "world/objects/IDoorLock.h"

namespace game {

namespace {
// The cosine limit for running straight into something: the surface normal must point against the
// player's forward direction to within about 18 degrees.
constexpr float kHeadOnDot = -0.95f;
// Below this speed a collision has no usable direction, and normalizing it would only magnify
// noise.
constexpr float kMinDirection = 0.00001f;
constexpr float kFreezeDelaySeconds = 1.0f;
const char* StateName(int state) {
  switch (state) {
    case PlayerController::kRunning: return "running";
    case PlayerController::kStanding: return "standing";
    case PlayerController::kDead: return "dead";
    case PlayerController::kDeadKnockedBack: return "dead, knocked back";
    case PlayerController::kDeadElectrocuted: return "dead, electrocuted";
    case PlayerController::kHammering: return "hammering";
    case PlayerController::kDigging: return "digging";
    default: return "other";
  }
}
}  // namespace

// The base class goes first, then the player's own fields. The two blocking layers are stored
// under separate keys and not as an array, so a third layer needs a new key as well as a larger
// array.
void PlayerController::Serialize(engine::Archive& a) {
  KillableCharacter::Serialize(a);
  a("knockbackLayerName", knockbackLayerName);
  a("blockingLayerName0", blockingLayerNames[0]);
  a("blockingLayerName1", blockingLayerNames[1]);
  a("doorLayerName", doorLayerName);
  a("primarySlotTag", primarySlotTag);
  a("heartbeatThreshold", heartbeatThreshold);
  a("extinguisher", extinguisher);
  a("inventoryVisual", inventoryVisual);
}

void PlayerController::Awake() {
  playerBody_ = GetComponent<engine::Rigidbody>();
  animator_ = GetComponent<CharacterAnimatorBase>();
  sounds_ = GetComponent<PlayerSounds>();
  // Takes the first component that implements the interface. Each failed cast stores null, so
  // combat_ ends as null when none does; code that uses it must test for that.
  for (engine::Component* c : GetComponents<engine::Component>())
    if ((combat_ = dynamic_cast<IPlayerCombat*>(c))) break;
  // Vitals found on this object replace a reference set earlier; without any, the earlier
  // reference stays.
  if (LevelledVitals* v = GetComponent<LevelledVitals>()) vitals = v;
  // The returned id is kept because OnDestroy needs it to remove the handler.
  if (LevelledVitals* v = vitals.get()) healthHandler_ = v->AddHealthChanged([this](float h) { OnHealthChanged(h); });
  blockingNames_[0] = blockingLayerNames[0];
  blockingNames_[1] = blockingLayerNames[1];
  doorName_ = doorLayerName;
  instance_ = this;
  PlayerInstance::Set(this);
}

void PlayerController::OnCharacterStart() {
  if (CharacterRegistry* registry = CharacterRegistry::Instance()) {
    registry->Register(this, CharacterRegistry::kPlayer);
    registered_ = true;
  }
  // The binder is reached through holder and tracker, and a gap at either step leaves it null. The
  // player then still works, but without input, and the error below is logged.
  InputActionsHolder* holder = InputActionsHolder::Instance();
  IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  inputBinder_ = tracker ? tracker->Binder() : nullptr;
  // Kept as a guard for the plain binder pointer: each later use tests the holder too, since the
  // binder is no longer valid once the holder is gone.
  inputHolder_ = holder;
  if (inputBinder_) inputBinder_->Bind(this, tracker->CurrentKind());
  else engine::Debug::LogError("PlayerController.Start: there is no input holder; player input is not bound");
  surfaceTracker_ = std::make_unique<FootstepSurfaceTracker>(sounds_.get(), animator_.get());
  promptList_ = std::make_unique<NearbyInteractableList>(tracker, ServiceLocator<UiSoundCues>::Get());
  // Events come before the inventory, because joining the inventory already sends changes through
  // this object.
  SubscribeEvents();
  JoinInventory();
  ShowInventoryVisual();
  if (engine::GameObject* model = extinguisher.get()) {
    // The pose is read while the model still hangs in its original place; ReturnExtinguisherToHand
    // puts it back to these values after each use.
    extinguisherLocalPosition_ = model->transform()->localPosition();
    extinguisherLocalRotation_ = model->transform()->localRotation();
  }
}

bool PlayerController::HasExtinguisher() const {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  return items && items->HasItem(ItemKind::FireExtinguisher, nullptr);
}

// Returns true whenever the player owns an extinguisher, even if the model is missing or already
// in use. The change to standing ends a run, so the player doesn't move on while extinguishing.
bool PlayerController::TryUseExtinguisher(engine::Transform* target) {
  if (!TryAttachExtinguisher(target)) return false;
  SetState(kStanding);
  return true;
}

bool PlayerController::TryAttachExtinguisher(engine::Transform* target) {
  if (!HasExtinguisher()) return false;
  AttachExtinguisher(target);
  return true;
}

void PlayerController::AttachExtinguisher(engine::Transform* target) {
  engine::GameObject* model = extinguisher.get();
  // An active model means extinguishing is under way; leaving here keeps the sound from being
  // started a second time.
  if (!model || model->activeSelf()) return;
  if (PlayerSounds* s = sounds_.get()) s->PlayExtinguisher();
  PlaceExtinguisher(target);
}

void PlayerController::PlaceExtinguisher(engine::Transform* target) {
  engine::GameObject* model = extinguisher.get();
  if (!model) return;
  // Detached with its world pose kept, so that it stays where it was and no longer turns with the
  // player; only then is it aimed at the target.
  model->transform()->SetParent(nullptr, true);
  if (target) model->transform()->LookAt(target);
  model->SetActive(true);
}

// The item is used up first and the model put away after, so the item is spent even when the model
// was never shown.
void PlayerController::FinishExtinguishing() {
  if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->UseItem(ItemKind::FireExtinguisher, nullptr);
  DetachExtinguisher();
}

void PlayerController::DetachExtinguisher() {
  engine::GameObject* model = extinguisher.get();
  if (!model || !model->activeSelf()) return;
  if (PlayerSounds* s = sounds_.get()) s->StopExtinguisher();
  // Goes back under the player before it is hidden, so the next use starts from the stored pose.
  ReturnExtinguisherToHand();
  model->SetActive(false);
}

void PlayerController::ReturnExtinguisherToHand() {
  engine::GameObject* model = extinguisher.get();
  if (!model) return;
  model->transform()->SetParent(transform(), false);
  model->transform()->set_localPosition(extinguisherLocalPosition_);
  model->transform()->set_localRotation(extinguisherLocalRotation_);
}

void PlayerController::ShowInventoryVisual() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (items && items->IsInventoryAvailable())
    if (engine::GameObject* visual = inventoryVisual.get()) visual->SetActive(true);
}

void PlayerController::Update() {
  if (inputBinder_ && inputHolder_) inputBinder_->Tick();
}

bool PlayerController::IsInputEnabled() const { return inputBinder_ && inputHolder_ && inputBinder_->IsEnabled(); }

void PlayerController::DisableInput() {
  if (inputBinder_ && inputHolder_) inputBinder_->Disable();
}

// Also works when OnCharacterStart never ran: the registration flag, the null binder, the zero
// handler ids and joinedInventory_ each make their own step do nothing.
void PlayerController::OnDestroy() {
  if (registered_)
    if (CharacterRegistry* registry = CharacterRegistry::Instance()) registry->Unregister(this);
  registered_ = false;
  // The binder belongs to the scene's input holder, which may already be gone.
  if (inputBinder_ && inputHolder_) inputBinder_->Unbind();
  inputBinder_ = nullptr;
  // Cleared only if it still names this player, so that a newer player whose Awake has already run
  // keeps its place.
  if (instance_.getUnchecked() == this) instance_ = nullptr;
  PlayerInstance::Clear(this);
  UnsubscribeEvents();
  if (LevelledVitals* v = vitals.get()) v->HealthChanged.Remove(healthHandler_);
  LeaveInventory();
}

// Drops earlier subscriptions first, so a repeated call doesn't leave two handlers for one event.
void PlayerController::SubscribeEvents() {
  UnsubscribeEvents();
  levelUpHandler_ = GameEvents::PlayerLevelledUp.Add([this] { OnLevelUp(); }, this);
  cameraFocusHandler_ = GameEvents::CameraFocusChanged.Add([this](bool focused) { OnCameraFocusChanged(focused); }, this);
  dialogTagHandler_ = GameEvents::DialogTagValue.Add([this](int value) { OnDialogTagValue(value); }, this);
  if (LevelledVitals* v = vitals.get())
    levelInfoHandler_ = v->LevelInfoChanged.Add([](const LevelInfo& info) { OnVitalsLevelInfo(info); });
  // The handler captures a Ref to the vitals and not this, and checks it when the event comes. The
  // player can't be hurt once the weapon sequence has started.
  engine::Ref<LevelledVitals> ownVitals = vitals;
  finalSequenceHandler_ = GameEvents::WeaponSequenceStarted.Add([ownVitals] {
    if (LevelledVitals* v = ownVitals.get()) v->SetInvulnerable(true);
  });
}

// Ids are set back to 0 after removal, so a second call removes nothing that someone else has
// added since.
void PlayerController::UnsubscribeEvents() {
  GameEvents::PlayerLevelledUp.Remove(levelUpHandler_);
  GameEvents::CameraFocusChanged.Remove(cameraFocusHandler_);
  GameEvents::DialogTagValue.Remove(dialogTagHandler_);
  levelUpHandler_ = cameraFocusHandler_ = dialogTagHandler_ = 0;
  if (levelInfoHandler_)
    if (LevelledVitals* v = vitals.get()) v->LevelInfoChanged.Remove(levelInfoHandler_);
  if (finalSequenceHandler_) GameEvents::WeaponSequenceStarted.Remove(finalSequenceHandler_);
  levelInfoHandler_ = finalSequenceHandler_ = 0;
}

void PlayerController::JoinInventory() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("PlayerController.Start: PlayerService is missing; the player has no inventory");
    return;
  }
  items->Initialize();
  // Subscribed first: the starter and the restored weapon arrive as changes and equip the combat.
  inventoryHandler_ = items->AddInventoryChangedHandler([this](const InventoryChange& c) { ForwardInventoryChange(c); });
  // Team members joining and leaving reach the combat's team skills.
  engine::Ref<PlayerController> self = this;
  // The service gets a checked Ref and not this, because it can outlive the player and would
  // otherwise call into a destroyed object.
  items->SetPlayer(this, [self](const ContainerChange& change) {
    if (PlayerController* p = self.get()) p->ForwardTeamChange(change);
  });
  items->Restore();
  // Set at the very end of joining, so LeaveInventory does nothing for a player who found no
  // service.
  joinedInventory_ = true;
  // Runs after Restore, when the restored weapon is already in the combat's hands and the upgrades
  // have something to act on.
  if (auto* weapons = dynamic_cast<PlayerCombat*>(combat_)) weapons->ApplyAllUpgrades();
}

void PlayerController::LeaveInventory() {
  if (!joinedInventory_) return;
  joinedInventory_ = false;
  if (PlayerService* items = ServiceLocator<PlayerService>::Get()) {
    items->RemoveInventoryChangedHandler(inventoryHandler_);
    items->ReleasePlayer(this);
  }
}

void PlayerController::ForwardTeamChange(const ContainerChange& change) {
  // The cast matters: with several base classes, the address of the IHudEntity part may differ
  // from this, and owner has to be compared with the same part.
  if (change.owner == static_cast<IHudEntity*>(this)) return;  // the player's own row
  if (combat_) combat_->OnTeamChanged(change);
}

void PlayerController::ForwardInventoryChange(const InventoryChange& change) {
  // The optional sink hears the change before the combat does, so it sees it before any weapon
  // switch that follows.
  if (inventoryChangeSink) inventoryChangeSink(change);
  if (auto* weapons = dynamic_cast<PlayerCombat*>(combat_)) weapons->HandleMessage(change);
}

// Does nothing for the current state or a dead player. A death state therefore has to be set
// before isDead becomes true, which is why OnKilled calls this before its base class.
void PlayerController::SetState(int newState) {
  if (newState == state_ || isDead) return;
  state_ = newState;
  const engine::Vector3 at = transform()->position();
  // Adding 0 turns a negative zero into a plain one: -0.004 becomes -0.4, rounds to -0, and the
  // sum prints as 0.00.
  auto shown = [](float v) { return std::round(v * 100.f) / 100.f + 0.f; };  // no "-0.00"
  engine::Debug::Log(fmt::format("player: {} at ({:.2f}, {:.2f}, {:.2f})", StateName(state_), shown(at.x),
                                 shown(at.y), shown(at.z)));
  stateChanged_.Invoke(state_);
  PlayStateAnimation();
  // Comes after the animation, because the footstep tracker asks the animator whether it is in a
  // run state; called earlier, it would still see the old animation.
  if (surfaceTracker_) surfaceTracker_->OnStateChanged();
}

void PlayerController::PlayStateAnimation() {
  CharacterAnimatorBase* a = animator_.get();
  if (!a) return;
  switch (state_) {
    case kRunning: PlayRunVariant(); break;
    case kStanding: PlayIdleVariant(); break;
    case kDead: a->PlayDeath(); break;
    case kDeadKnockedBack: a->PlayKnockbackDeath(); break;
    case kDeadElectrocuted: a->PlayElectrocutedDeath(); break;
    case kHammering: a->PlayHammering(); break;
    case kDigging: a->PlayDigging(); break;
    default: break;
  }
}

// Type 1 works with every animator, but the heavy variant exists only on the hero's. With another
// animator, type 2 falls back to the plain idle; PlayRunVariant follows the same rule.
void PlayerController::PlayIdleVariant() {
  CharacterAnimatorBase* a = animator_.get();
  if (!a) return;
  auto* hero = dynamic_cast<HeroCharacterAnimator*>(a);
  if (weaponType_ == 1) a->PlayIdleArmed();
  else if (weaponType_ == 2 && hero) hero->PlayIdleHeavy();
  else a->PlayIdle();
}

void PlayerController::PlayRunVariant() {
  CharacterAnimatorBase* a = animator_.get();
  if (!a) return;
  auto* hero = dynamic_cast<HeroCharacterAnimator*>(a);
  if (weaponType_ == 1) a->PlayRunArmed();
  else if (weaponType_ == 2 && hero) hero->PlayRunHeavy();
  else a->PlayRun();
}

void PlayerController::SetWeaponType(int type) {
  weaponType_ = type;
  CharacterAnimatorBase* a = animator_.get();
  // Asks the animator and not state_, so a weapon change swaps the loop that is really playing.
  if (a && a->IsInRunState()) PlayRunVariant();
  else PlayIdleVariant();
}

void PlayerController::ApplySpeedMultiplier() {
  // Only the hero's animator has a settable speed; with any other, or without vitals, the call
  // does nothing.
  auto* hero = dynamic_cast<HeroCharacterAnimator*>(animator_.get());
  LevelledVitals* v = vitals.get();
  if (hero && v) hero->SetSpeed(v->AnimationMultiplier());
}

void PlayerController::SetFacing(const engine::Vector3& eulerAngles) { transform()->set_localEulerAngles(eulerAngles); }

void PlayerController::PlayActionA() {
  if (isDead) return;
  if (CharacterAnimatorBase* a = animator_.get()) a->PlayActionA();
}

void PlayerController::RequestInventory() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  // While the inventory is still locked, the key press gives feedback cue 2 in place of opening
  // it.
  if (items && items->IsInventoryAvailable()) GameEvents::InventoryToggleRequested.Raise();
  else GameEvents::FeedbackCue.Raise(2);
}

void PlayerController::OpenPanelOne() { GameServices::OpenPanel(1, {}); }

// Picks the death state from the attack type: a knockback attack gives the knocked-back death, an
// electric one the electrocuted death, others the plain one. A silent attack skips the state, the
// heartbeat stop and the level failure, but still reaches the base class. A player already dead is
// left alone.
void PlayerController::OnKilled(int attackType, engine::Object* killer) {
  if (isDead) return;
  if (attackType != kSilentAttack) {
    // Lets FixedUpdate push the body from the next physics step on; the direction comes from the
    // last contact with the knockback layer.
    knockbackActive_ = attackType == kKnockbackAttack;
    int deathState = kDead;
    if (attackType == kKnockbackAttack) {
      if (engine::Rigidbody* b = playerBody_.get()) b->set_drag(kKnockbackDrag);
      deathState = kDeadKnockedBack;
    } else if (attackType == kElectricAttack) {
      deathState = kDeadElectrocuted;
    }
    SetState(deathState);
    if (PlayerSounds* s = sounds_.get()) s->StopHeartbeat();
    GameEvents::LevelFailed.Raise(GameEvents::PlayerDiedReason());
  }
  KillableCharacter::OnKilled(attackType, killer);
}

void PlayerController::OnKilled(engine::GameObject* killer, const DamageInfo& hit) {
  // Read before the base call, which may change isDead, so that hits on a dead player don't report
  // a further death.
  const bool wasDead = isDead;
  KillableCharacter::OnKilled(killer, hit);
  if (!wasDead) AnalyticsService::TrackFlag(deathAnalyticsFlag, 0);
}

// Triggers fill the list of nearby objects that Interact uses: entering adds the object, leaving
// removes it, and Interact acts on the first.
void PlayerController::OnTriggerEnter(engine::Collider* other) {
  if (promptList_ && other) promptList_->Enter(other->gameObject());
}

void PlayerController::OnTriggerExit(engine::Collider* other) {
  if (promptList_ && other) promptList_->Leave(other->gameObject());
}

void PlayerController::Interact() {
  if (promptList_) promptList_->InteractFirst();
}

void PlayerController::OnCameraFocusChanged(bool focused) {
  // The cue belongs to the moment the camera gives its focus up, so gaining focus is ignored.
  if (focused) return;
  UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get();
  if (!cues) {
    engine::Debug::LogError("PlayerController: there is no interface sound service; the health cue does not play");
    return;
  }
  cues->PlayCue14();
}

// Nobody waits for the task. The destroy token lets it stop when the player goes away in the
// middle.
void PlayerController::OnLevelUp() { engine::Forget(LevelUpAsync(destroyCancellationToken())); }

// The player's own vitals are updated at once, before the first wait; the team follows when its
// list arrives.
engine::Task<> PlayerController::LevelUpAsync(engine::CancellationToken token) {
  if (LevelledVitals* v = vitals.get()) v->InitWithLevelInfo();
  // The re-scaling starts from the base stats: the bought health and damage upgrades go on again.
  if (auto* weapons = dynamic_cast<PlayerCombat*>(combat_)) weapons->ReapplyVitalsUpgrades();
  // Asked without the player, whose vitals were already done above and would lose the reapplied
  // upgrades if they were initialized again.
  std::vector<engine::Ref<ICombatant>> team = co_await GetTeamAsync(false);
  // The player may have been destroyed during the wait, so the token is checked before anything
  // else is touched.
  if (token.IsCancellationRequested()) co_return;
  for (const engine::Ref<ICombatant>& member : team)
    if (ICombatant* c = member.get())
      if (LevelledVitals* v = c->Vitals()) v->InitWithLevelInfo();
}

ICombatant* PlayerController::CombatantOf(INpcFriend* member) { return MemberComponent<ICombatant>(member); }

// Looks for T on the friend component itself first, then on the other components of its object.
// The friend arrives as an interface, so it must be cast to Component before its neighbours can be
// listed; an implementation that is no component gives null.
template <class T>
T* PlayerController::MemberComponent(INpcFriend* member) {
  if (!member) return nullptr;
  if (auto* c = dynamic_cast<T*>(member)) return c;
  auto* component = dynamic_cast<engine::Component*>(member);
  if (!component) return nullptr;
  for (engine::Component* other : component->GetComponents<engine::Component>())
    if (auto* c = dynamic_cast<T*>(other)) return c;
  return nullptr;
}

template <class T>
engine::Task<std::vector<engine::Ref<T>>> PlayerController::GetTeamComponentsAsync() {
  std::vector<engine::Ref<INpcFriend>> members = co_await GetTeamMemberComponentsAsync();
  std::vector<engine::Ref<T>> out;
  // Members are looked up after the wait, so one that has gone by then gives null and is left out;
  // the rest keep their order.
  for (const engine::Ref<INpcFriend>& m : members)
    if (T* c = MemberComponent<T>(m.get())) out.emplace_back(c);
  co_return out;
}

engine::Task<std::vector<engine::Ref<IMarkable>>> PlayerController::GetTeamMarkablesAsync() {
  std::vector<engine::Ref<IMarkable>> out = co_await GetTeamComponentsAsync<IMarkable>();
  co_return out;
}

engine::Task<std::vector<engine::Ref<IPayloadMarkable>>> PlayerController::GetTeamPayloadMarkablesAsync() {
  std::vector<engine::Ref<IPayloadMarkable>> out = co_await GetTeamComponentsAsync<IPayloadMarkable>();
  co_return out;
}

// The root of the other team queries. A missing manager or cache is logged and gives an empty
// list, and so does a query that returns no value, so callers need no error path but cannot tell a
// failure from a player without a team.
engine::Task<std::vector<engine::Ref<INpcFriend>>> PlayerController::GetTeamMemberComponentsAsync() {
  GameManager* manager = GameManager::Instance();
  SceneComponentCache* cache = manager ? manager->componentCache() : nullptr;
  if (!cache) {
    engine::Debug::LogError("PlayerController: there is no game manager to ask for the team; the team is the player alone");
    co_return std::vector<engine::Ref<INpcFriend>>{};
  }
  std::optional<FriendList> found = co_await cache->GetTeamFriendsAsync();
  co_return found ? std::move(*found) : FriendList{};
}

engine::Task<std::vector<engine::Ref<ICombatant>>> PlayerController::GetTeamAsync(bool includeSelf) {
  std::vector<engine::Ref<ICombatant>> team;
  // The player goes in ahead of the wait and so is always first; GetTeamVitalsAsync relies on that
  // order.
  if (includeSelf) team.emplace_back(static_cast<ICombatant*>(this));
  std::vector<engine::Ref<INpcFriend>> members = co_await GetTeamMemberComponentsAsync();
  for (const engine::Ref<INpcFriend>& m : members)
    if (ICombatant* c = CombatantOf(m.get())) team.emplace_back(c);
  co_return team;
}

engine::Task<std::vector<engine::Ref<ICombatant>>> PlayerController::GetTeamMembersAsync() {
  std::vector<engine::Ref<ICombatant>> members = co_await GetTeamAsync(false);
  co_return members;
}

engine::Task<std::vector<engine::Ref<LevelledVitals>>> PlayerController::GetTeamVitalsAsync() {
  std::vector<engine::Ref<ICombatant>> team = co_await GetTeamAsync(true);
  std::vector<engine::Ref<LevelledVitals>> out;
  for (const engine::Ref<ICombatant>& member : team)
    if (ICombatant* c = member.get())
      if (LevelledVitals* v = c->Vitals()) out.emplace_back(v);
  co_return out;
}

// Pushes the killed player on each physics step until the time runs out, then freezes the body.
// With 0.03 s left and steps of 0.02 s there are two more pushes: the time falls to 0.01, then to
// -0.01, and the second step freezes. The negative time also makes later calls return at once.
void PlayerController::FixedUpdate() {
  if (!knockbackActive_ || knockbackTime_ < 0.0f) return;
  engine::Rigidbody* b = playerBody_.get();
  if (b) b->AddForce(knockbackDirection_ * kKnockbackForce, engine::ForceMode::Force);
  knockbackTime_ -= engine::Time::fixedDeltaTime();
  if (knockbackTime_ < 0.0f && b) b->set_constraints(static_cast<engine::RigidbodyConstraints>(kFrozenAll));
}

// Serves three purposes in turn: the floor for the footsteps, the direction for a later knockback,
// and stopping the player at an obstacle. The first two also happen for a dead player.
void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (surfaceTracker_) surfaceTracker_->OnContact(other);
  if (other->layer() == engine::LayerMask::NameToLayer(knockbackLayerName)) {
    const engine::Vector3 v = collision.relativeVelocity();
    // A contact with almost no speed stores a zero vector, and a knockback that follows then
    // pushes with no force.
    knockbackDirection_ = v.magnitude() > kMinDirection ? v.normalized() : engine::Vector3{};
  }
  engine::Collider* otherCollider = collision.collider();
  // The layer is taken from the collider that was hit, which may sit on a child of the body's
  // object and have a different layer.
  engine::GameObject* blocker = otherCollider ? otherCollider->gameObject() : other;
  // The contact count is tested here because the next line reads the first contact without a
  // check.
  if (isDead || !IsBlockingLayer(blocker) || collision.contactCount() == 0) return;
  const float dot = engine::Vector3::Dot(collision.contacts()[0].normal(), transform()->forward());
  // Running into a wall 10 degrees off straight gives about -0.98 and stops the player; at 30
  // degrees it is about -0.87, so the player runs on along the wall.
  if (dot < kHeadOnDot) SetState(kStanding);
}

bool PlayerController::IsBlockingLayer(const engine::GameObject* object) {
  if (!object) return false;
  const int layer = object->layer();
  for (const auto& name : blockingNames_)
    if (layer == engine::LayerMask::NameToLayer(name)) return true;
  return IsLockedDoor(object);
}

// The first door lock on the object decides. An object on the door layer without a lock does not
// block, nor does a door that needs no key.
bool PlayerController::IsLockedDoor(const engine::GameObject* object) {
  if (!object || object->layer() != engine::LayerMask::NameToLayer(doorName_)) return false;
  for (engine::Component* c : object->GetComponents<engine::Component>())
    if (auto* door = dynamic_cast<IDoorLock*>(c)) return door->KeyRequired();
  return false;
}

void PlayerController::FaceAndFreeze(const engine::Vector3& point, bool delayed) {
  // A point practically at the world's origin, within about 0.00001 units, leaves the facing as it
  // is.
  if (point.sqrMagnitude() >= 9.9999994e-11f) transform()->LookAt(point);
  if (delayed) {
    freezePending_ = true;
    // The method is named by text, so renaming FreezeAll without changing this string breaks the
    // delayed freeze. freezePending_ stays true until it has run.
    Invoke("FreezeAll", kFreezeDelaySeconds);
  } else {
    FreezeAll();
  }
}

void PlayerController::FreezeAll() {
  if (engine::Rigidbody* b = playerBody_.get()) b->set_constraints(static_cast<engine::RigidbodyConstraints>(kFrozenAll));
  freezePending_ = false;
}

// Goes back to the rotation constraint and not to a fully free body, so the player can move again
// without being tipped over by contacts.
void PlayerController::Unfreeze() {
  if (engine::Rigidbody* b = playerBody_.get()) b->set_constraints(static_cast<engine::RigidbodyConstraints>(kRotationFrozen));
  freezePending_ = false;
}

// Passes the value on to the player's own listeners first, then lets the heartbeat follow.
void PlayerController::OnHealthChanged(float health) {
  healthChanged_.Invoke(health);
  RefreshHeartbeat();
}

void PlayerController::RefreshHeartbeat() {
  PlayerSounds* s = sounds_.get();
  LevelledVitals* v = vitals.get();
  if (!s || !v) return;
  // The comparison is strict: with a threshold of 30, a health percentage of 29.9 starts the
  // heartbeat and exactly 30 stops it.
  if (static_cast<float>(heartbeatThreshold) > v->HealthPercent()) s->StartHeartbeat();
  else s->StopHeartbeat();
}

// One particular level shows the one-time hint in place of the panel, and returns even when the
// hint service is missing; every other level opens the panel.
void PlayerController::OnVitalsLevelInfo(const LevelInfo& info) {
  if (info.Level == kLevelInfoHintLevel) {
    if (auto* hints = dynamic_cast<OneTimeHintService*>(GameServices::Get(GameServiceId::OneTimeHints)))
      hints->ShowOnce(OneTimeHint{kLevelInfoHint});
    return;
  }
  GameServices::OpenPanel(kLevelInfoPanel, {});
}

engine::Vector3 PlayerController::WorldPosition() const { return transform()->position(); }
bool PlayerController::MatchesTag() const { return gameObject()->CompareTag(primarySlotTag); }
float PlayerController::BarMaximum() const {
  LevelledVitals* v = vitals.get();
  // Gives 0 without vitals, so a caller that divides by the maximum has to allow for it.
  return v ? v->MaxHealth() : 0.0f;
}

}  // namespace game
