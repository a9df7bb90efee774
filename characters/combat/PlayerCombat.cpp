/*
 * Turns item changes, scan results, input calls and bought upgrades into the player's weapon,
 * throw, mine, push and drain actions. An inventory message with a weapon selects its model and
 * rebuilds the attack behaviour; for the weapons that can run out, an ammo callback then asks the
 * store for a replacement, which arrives as another message. OnInitialize has to come first
 * because it fetches the components, and OnStart subscribes the events and sets the flag that lets
 * scanning begin. Upgrades run as coroutines, two of which wait for the team, so callbacks and
 * resumed routines check that the player still exists before touching it.
 */
#include "characters/combat/PlayerCombat.h"

#include "characters/IPlayerController.h"
#include "characters/ai/MonsterLureZone.h"
#include "characters/combat/AttackDefinition.h"
#include "characters/combat/HealthThresholdReaction.h"
#include "characters/player/IdLookup.h"
#include "characters/projectiles/ProjectileAttackDefinition.h"
#include "characters/player/ThrowTrajectory.h"
#include "characters/projectiles/DrainParticipant.h"
#include "characters/projectiles/IMarkable.h"
#include "characters/projectiles/PushProbe.h"
#include "characters/projectiles/TargetPicker.h"
#include "characters/vitals/HealthRegeneration.h"
#include "characters/vitals/LevelledVitals.h"
#include "audio_fx/PlayerSounds.h"
#include "core/EventsMonitorHub.h"
#include "core/GameEvent.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "core/Singleton.h"
#include "input_camera/CameraTargetGroupFocus.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "persistence/AppBootstrap.h"
#include "persistence/PlayerProgressService.h"
#include "world/objects/IWorldInputPromptLabel.h"
#include "ui/IHudEntity.h"
#include "world/items/PlayerService.h"
#include "world/objects/IDoorLock.h"

namespace game {

namespace {
// The one clock for lastTargetTime_, used both to write and to compare it, so the focus hold is
// measured on a single time base.
double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }
}  // namespace

// Starting at the current time instead of 0 gives the camera one full hold before the first scan
// without a target may clear the focus.
PlayerCombat::PlayerCombat() : lastTargetTime_(Now()) {}
// Defaulted here and not in the header, because the unique_ptr members need the complete types
// that the header only forward-declares.
PlayerCombat::~PlayerCombat() = default;

// The layer array is stored as three separate keys. The keys are the link to saved data, so a
// changed key no longer finds the value stored under the old one.
void PlayerCombat::Serialize(engine::Archive& a) {
  a("targetLayerName0", targetLayerNames3[0]);
  a("targetLayerName1", targetLayerNames3[1]);
  a("targetLayerName2", targetLayerNames3[2]);
  a("characterLayerName", characterLayerName);
  a("pushParticles", pushParticles);
  a("attackKindSelected", attackKindSelected);
  a("pushUnlocked", pushUnlocked);
  a("drainUpgraded", drainUpgraded);
  a("throwAvailability", throwAvailability);
  a("promptLabel", promptLabel);
}

int PlayerCombat::GetCharacterLayer() const { return engine::LayerMask::NameToLayer(characterLayerName); }

void PlayerCombat::OnInitialize() {
  weaponSelector_ = GetComponentInChildren<IdLookup>();
  playerController_ = GetComponent<IPlayerController>();
  // playerController_ is a raw interface pointer and cannot tell whether its object still exists.
  // This Ref to the same component can, so the two are tested together before a call.
  playerControllerObject_ = dynamic_cast<engine::Component*>(playerController_);
  soundSet_ = GetComponent<PlayerSounds>();
  // The three cooldowns are told apart only by their order on the object: first attack, second
  // push, third drain. Reordering the components swaps their roles; with two components the drain
  // stays null.
  const std::vector<ICooldown*> cooldowns = GetComponents<ICooldown>();
  attackCooldown_ = cooldowns.size() > 0 ? cooldowns[0] : nullptr;
  pushCooldown_ = cooldowns.size() > 1 ? cooldowns[1] : nullptr;
  drainCooldown_ = cooldowns.size() > 2 ? cooldowns[2] : nullptr;
  capsule_ = GetComponent<engine::CapsuleCollider>();
  // A missing attack cooldown means the list is empty, so this test reports that case too.
  if (!pushCooldown_ || !drainCooldown_)
    engine::Debug::LogError("PlayerCombat: the player lacks the push or drain cooldown (three ICooldown components)");
  targetLayerNames.assign(std::begin(targetLayerNames3), std::end(targetLayerNames3));
}

// Each early return leaves started_ false, which is what keeps StartScanning from doing anything.
void PlayerCombat::OnStart() {
  gameManager_ = GameManager::Instance();
  if (!gameManager_) {
    engine::Debug::LogError("PlayerCombat.Start: there is no GameManager");
    return;
  }
  throwTrajectory_ = GetComponent<ThrowTrajectory>();
  if (!throwTrajectory_) {
    engine::Debug::LogError("PlayerCombat.Start: the player has no ThrowTrajectory");
    return;
  }
  // Needs throwTrajectory_ from above, since the thrown handler is attached to it.
  SubscribeEvents();
  // Removing the old handler before adding one keeps a repeated start from reporting each health
  // change twice.
  if (LevelledVitals* v = Vitals()) {
    v->HealthChanged.Remove(healthHandler_);
    healthHandler_ = v->AddHealthChanged([this](float h) { OnHealthChanged(h); });
  }
  started_ = true;
}

// A request made before OnStart has finished is dropped and not remembered, so it has to be made
// again afterwards.
void PlayerCombat::StartScanning() {
  if (started_) CharacterBase::StartScanning();
}

// Dropping the old handlers first means a repeat call leaves one registration per event; a doubled
// thrown handler would attack twice and use two grenades per release.
void PlayerCombat::SubscribeEvents() {
  UnsubscribeEvents();
  if (playerController_) stateHandler_ = playerController_->AddStateChanged([this](int s) { OnPlayerStateChanged(s); });
  if (ThrowTrajectory* t = throwTrajectory_.get())
    thrownHandler_ = t->Thrown.Add([this](const engine::Vector3& v, engine::Transform* o) { Attack(v, o); });
  GameEvents::UpgradePurchased.Add<&PlayerCombat::OnUpgradeAdded>(this);
  upgradeSubscribed_ = true;
}

void PlayerCombat::UnsubscribeEvents() {
  if (stateHandler_ && playerControllerObject_) playerController_->RemoveStateChanged(stateHandler_);
  if (ThrowTrajectory* t = throwTrajectory_.get(); t && thrownHandler_) t->Thrown.Remove(thrownHandler_);
  if (upgradeSubscribed_) GameEvents::UpgradePurchased.Remove<&PlayerCombat::OnUpgradeAdded>(this);
  // An id of 0 stands for no registration, so a second call finds nothing left to remove.
  stateHandler_ = thrownHandler_ = 0;
  upgradeSubscribed_ = false;
}

void PlayerCombat::OnDestroy() {
  UnsubscribeEvents();
  // The event lives inside the planter, so its handler has to go before the planter is reset.
  if (minePlanter_ && mineStateHandler_) minePlanter_->StateChanged.Remove(mineStateHandler_);
  mineStateHandler_ = 0;
  minePlanter_.reset();
  if (LevelledVitals* v = Vitals(); v && healthHandler_) v->HealthChanged.Remove(healthHandler_);
  healthHandler_ = 0;
  // The base is torn down last because Vitals(), used just above, comes from it.
  CharacterBase::OnDestroy();
}

// Builds the spawner over the model that is current in the selector, so the selection must be made
// before a rebuild. Returns null when there are no weapon models.
std::unique_ptr<AttackBehaviour> PlayerCombat::CreateAttackBehaviour(IAttackAnimator* animator,
                                                                     IAttackListener* listener) {
  IdLookup* selector = weaponSelector_.get();
  if (!selector) {
    engine::Debug::LogError("PlayerCombat.CreateAttackBehaviour: the player has no weapon models (IdLookup)");
    return nullptr;
  }
  auto spawner = std::make_unique<WeaponShotSpawner>(animator, listener, GetCharacterLayer(), TargetMask(),
                                                     selector->Current(), attackCooldown_.get());
  // Each new spawner starts without the callback, so the stored copy is handed over again at every
  // weapon change.
  if (attackDone_) spawner->SetAttackDone(attackDone_);
  // The controller's state number serves directly as the muzzle index. Setting it here spares the
  // new spawner from waiting for the next state change to learn it.
  if (playerController_ && playerControllerObject_) spawner->SetMuzzleIndex(playerController_->State());
  return spawner;
}

// Null both when no behaviour exists and when the current one is of another type, so callers test
// the result.
WeaponShotSpawner* PlayerCombat::CurrentAttackBehaviour() const {
  return dynamic_cast<WeaponShotSpawner*>(attackBehaviour());
}

// An empty handler is not registered and yields 0, the value this class uses for no registration.
int PlayerCombat::AddCommandHandled(std::function<void()> handler) {
  if (!handler) return 0;
  return commandHandled_.Add(std::move(handler));
}

void PlayerCombat::SetAttackDone(std::function<void()> callback) {
  // Kept for the weapons equipped later too.
  attackDone_ = std::move(callback);
  if (AttackBehaviour* b = attackBehaviour()) b->SetAttackDone(attackDone_);
}

// Clears the stored copy as well as the live one; otherwise the next weapon equipped would bring
// the callback back.
void PlayerCombat::ClearAttackDone() {
  attackDone_ = nullptr;
  if (AttackBehaviour* b = attackBehaviour()) b->SetAttackDone(nullptr);
}

void PlayerCombat::HandleMessage(const InventoryChange& change) {
  if (change.op != InventoryChangeOp::Removed) {
    // Additions without an amount (a member row's first empty slot, the player's second slot)
    // leave the weapon as it is.
    if (change.amount) HandleCommand(change.kind, change.amount);
  } else {
    // The listener hears of the removal before the text line is shown and before the throw refresh
    // is queued.
    if (itemRemoved_) itemRemoved_(change);
    if (change.kind == ItemKind::UpgradePrimary) {
      EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
      if (TextLibrary* library = hub ? hub->Get<InteractionTextLibrary>() : nullptr) library->Show(kRemovedUpgradeLine);
    }
  }
  // Runs for additions and removals alike, since either can change whether a grenade can be
  // thrown.
  OnThrowItemChanged(change);
}

// Maps a weapon item to its attack kind. Other kinds leave at the default case, so they neither
// touch the cooldown nor notify the command listeners.
void PlayerCombat::HandleCommand(ItemKind kind, const std::shared_ptr<ItemAmount>& amount) {
  switch (kind) {
    // None as the run-out kind means no ammo callback is attached, so this weapon is never put
    // away for being empty, unlike the two below.
    case ItemKind::StarterPrimary: SelectAttackKind(0, amount, ItemKind::None); break;
    case ItemKind::UpgradePrimary: SelectAttackKind(1, amount, ItemKind::UpgradePrimary); break;
    case ItemKind::LockedPrimary: SelectAttackKind(2, amount, ItemKind::LockedPrimary); break;
    default: return;  // only the weapon kinds carry a slot category
  }
  // The reduction belongs to a behaviour object, and selecting a weapon has just made a new one,
  // so the kept upgrade is applied again or it would end with the old weapon.
  if (attackUpgrade_)
    if (AttackBehaviour* b = attackBehaviour()) b->ReduceCooldownPercent(attackUpgrade_->value);
  // Raised last, so listeners find the new weapon already in place with its cooldown reduced.
  commandHandled_.Invoke();
}

void PlayerCombat::SelectAttackKind(int attackKind, const std::shared_ptr<ItemAmount>& amount, ItemKind runOutKind) {
  IdLookup* selector = weaponSelector_.get();
  if (!selector) {
    engine::Debug::LogError("PlayerCombat.SelectAttackKind: the player has no weapon models (IdLookup)");
    return;
  }
  // Has to precede RebuildAttackBehaviour, because CreateAttackBehaviour reads the selector's
  // current model.
  selector->Select(attackKind);
  if (playerController_ && playerControllerObject_) playerController_->SetWeaponType(attackKind);
  if (GameEvent* e = attackKindSelected.get()) e->Raise(attackKind);
  attackKind_ = attackKind;
  engine::Debug::Log("player: attack kind " + std::to_string(attackKind) + " equipped");
  RebuildAttackBehaviour();
  WeaponShotSpawner* spawner = CurrentAttackBehaviour();
  if (!spawner) return;
  PooledShotSpawner::AmmoCallback callback;
  // The callback holds a Ref instead of this, so a count reported after the player is gone does
  // nothing.
  if (runOutKind != ItemKind::None) {
    engine::Ref<PlayerCombat> self = this;
    callback = [self, runOutKind](int remaining) {
      if (PlayerCombat* c = self.get()) c->WeaponRunOut(runOutKind, remaining);
    };
  }
  spawner->SetAmmo(amount, std::move(callback));
}

// Hears the remaining count and acts at zero alone: with 2 or 1 left it returns, with 0 the item
// is used up.
void PlayerCombat::WeaponRunOut(ItemKind kind, int remaining) {
  if (remaining != 0) return;
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("PlayerCombat: a spent weapon cannot be put away: PlayerService is missing");
    return;
  }
  // The store puts the next weapon into the primary slot and reports it; HandleMessage equips it.
  items->UseItem(kind, dynamic_cast<IHudEntity*>(playerController_));
}

// A seen target restarts the hold and takes the camera at once; null means nothing was seen, and
// the focus is then cleared only after the hold has run out.
void PlayerCombat::OnTargetNotInReach(engine::GameObject* seen) {
  GameManager* gm = gameManager_.get();
  CameraTargetGroupFocus* focus = gm ? gm->cameraFocus() : nullptr;
  if (seen) {
    lastTargetTime_ = Now();
    if (focus) focus->Focus(seen->transform());
    GameEvents::PlayerTargetAcquired.Raise(seen);
    return;
  }
  // With a target last seen at 10.0 s and a hold of 1.5 s, a scan at 11.4 s keeps the focus and
  // one at 11.5 s clears it.
  if (Now() >= lastTargetTime_ + kFocusHoldSeconds && focus) focus->Focus(nullptr);
}

void PlayerCombat::OnTargetInReach(engine::GameObject* t) {
  if (playerController_ && playerControllerObject_ && playerController_->IsInputEnabled())
    CharacterBase::OnTargetInReach(t);
}

// Reached from the trajectory's Thrown event. Using the item changes the inventory, and a grenade
// change reported to HandleMessage refreshes the throw availability.
void PlayerCombat::Attack(const engine::Vector3& velocity, engine::Transform* origin) {
  CharacterBase::Attack(velocity, origin);
  if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->UseItem(ItemKind::Grenade);
}

void PlayerCombat::OnKilled(engine::GameObject* killer, const DamageInfo& hit) {
  // Stopped before the base handles the death, so regeneration is not still running meanwhile.
  // Null until the upgrade has been applied.
  if (regeneration_) regeneration_->Stop();
  CharacterBase::OnKilled(killer, hit);
}

void PlayerCombat::OnPlayerStateChanged(int state) {
  if (WeaponShotSpawner* s = CurrentAttackBehaviour()) s->SetMuzzleIndex(state);
}

// The new health value is ignored: the listener gets the whole vitals object and reads what it
// needs.
void PlayerCombat::OnHealthChanged(float) {
  if (vitalsChanged_) vitalsChanged_(Vitals());
}

// Does nothing until the mine upgrade has created a planter. The planter's progress callback
// switches the sound, so a hold the planter ignores stays silent.
void PlayerCombat::StartPlanting() {
  if (!minePlanter_) return;
  engine::Ref<PlayerCombat> self = this;
  minePlanter_->StartHold([self](bool planting) {
    if (PlayerCombat* c = self.get()) c->SetPlantingMine(planting);
  });
}

void PlayerCombat::StopPlanting() {
  // The progress callback reports false when a mine is planted, not when the hold is broken off,
  // so the sound is stopped here directly.
  if (PlayerSounds* s = soundSet_.get()) s->StopPlantingMine();
  if (minePlanter_) minePlanter_->CancelHold();
}

void PlayerCombat::SetPlantingMine(bool planting) {
  PlayerSounds* s = soundSet_.get();
  if (!s) {
    engine::Debug::LogError("PlayerCombat: the player has no PlayerSounds for the planting sound");
    return;
  }
  if (planting) s->PlayPlantingMine();
  else s->StopPlantingMine();
}

void PlayerCombat::OnTriggerEnter(engine::Collider* other) {
  // Every collider is offered unfiltered; the planter itself decides by layer and lure state
  // whether it becomes the selection.
  if (minePlanter_ && other) minePlanter_->TrySelect(other->gameObject());
}

void PlayerCombat::OnTriggerExit(engine::Collider* other) {
  if (!minePlanter_) return;
  // Leaving another trigger keeps the corpse the player still stands by.
  const MonsterLureZone* selected = minePlanter_->host();
  // With no selection, or with a null collider, this test does not return and the planter is
  // deselected.
  if (selected && other && other->gameObject() != selected->gameObject()) return;
  minePlanter_->Deselect();
}

void PlayerCombat::OnMineStateChanged(int state) {
  IWorldInputPromptLabel* label = promptLabel.get();
  auto* component = dynamic_cast<engine::Component*>(label);
  // Comes before the label check, so a hold start leaves the prompt visible and logs no error even
  // when no label is set.
  if (state == 2 || state < 0 || state > 3) return;
  if (!label || !component) {
    engine::Debug::LogError("PlayerCombat: the mine prompt label is not set");
    return;
  }
  if (state == 1) {
    InputActionsHolder* holder = InputActionsHolder::Instance();
    IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
    // The device is read at each selection, so the prompt matches what the player is using then;
    // without a tracker it falls back to keyboard and mouse.
    label->SetText(tracker ? tracker->CurrentKind() : InputDeviceKind::KeyboardMouse);
    component->gameObject()->SetActive(true);
    engine::Debug::Log("player: mine prompt shown");
  } else {
    component->gameObject()->SetActive(false);
  }
}

void PlayerCombat::CreateMinePlanter(float lureRadius) {
  // The cast gives null when the stats' attack is not a projectile asset, and the planter then
  // exists but cannot plant.
  auto* mineAsset = dynamic_cast<ProjectileAttackDefinition*>(const_cast<AttackDefinition*>(GetStatsAttack()));
  const int lureMask = engine::LayerMask::GetMask(targetLayerNames3[0]);
  if (minePlanter_ && mineStateHandler_) minePlanter_->StateChanged.Remove(mineStateHandler_);
  minePlanter_ = std::make_unique<MinePlanter>();
  minePlanter_->Init(gameObject(), mineAsset, GetCharacterLayer(), lureMask);
  engine::Ref<PlayerCombat> self = this;
  mineStateHandler_ = minePlanter_->StateChanged.Add([self](int state) {
    if (PlayerCombat* c = self.get()) c->OnMineStateChanged(state);
  });
  // Enabled after the state handler is attached, so no state reported from here on is missed.
  minePlanter_->Enable(lureRadius);
}

// The aim calls go straight to the trajectory and do nothing before OnStart has fetched it.
void PlayerCombat::StartAim() {
  if (ThrowTrajectory* t = throwTrajectory_.get()) t->Show();
}
void PlayerCombat::Aim(const engine::Vector2& value) {
  if (ThrowTrajectory* t = throwTrajectory_.get()) t->SetAim(value);
}
void PlayerCombat::CancelAim() {
  if (ThrowTrajectory* t = throwTrajectory_.get()) t->Hide();
}
// No grenade is used here: the release comes back through the Thrown event, which SubscribeEvents
// ties to Attack.
void PlayerCombat::Throw() {
  if (ThrowTrajectory* t = throwTrajectory_.get()) t->Release();
}

void PlayerCombat::OnThrowItemChanged(const InventoryChange& change) {
  if (change.kind != ItemKind::Grenade) return;
  engine::Ref<PlayerCombat> self = this;
  // Queued so that the store is asked after the current change message has been dealt with. The
  // player may be gone by then, hence the Ref.
  MainThreadDispatcher::Enqueue([self] {
    if (PlayerCombat* c = self.get()) c->RefreshThrowAvailability();
  });
}

// Raises the event on every call, with false when there is no store, so a listener is not left
// showing an old state.
void PlayerCombat::RefreshThrowAvailability() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (GameEvent* e = throwAvailability.get()) e->Raise(items && items->CanThrow());
}

}  // namespace game

namespace game {

namespace {
// Null when the progress service is absent or has no records; both callers test for it.
IUpgradeRecords* BoughtUpgrades() {
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  return hub ? hub->Upgrades() : nullptr;
}
}  // namespace

void PlayerCombat::ApplyAllUpgrades() {
  // Both skill objects must exist before the loop below, because the push and life drain effects
  // only log an error without them. Making them anew also drops what an earlier run had enabled.
  pushSkill_ = std::make_unique<PushProbe>();
  pushSkill_->Init(pushCooldown_.get());
  healthDrain_ = std::make_unique<HealthThresholdReaction>();
  healthDrain_->SetCooldown(drainCooldown_.get());
  // The game-wide switches follow the records: a new game starts without them.
  FinisherOption::Reset();
  IDoorLock::DoorBreakingUnlocked = false;
  IUpgradeRecords* records = BoughtUpgrades();
  // By now the switches are reset and the skills exist, so missing records leave a player with no
  // upgrades instead of one with leftovers.
  if (!records) {
    engine::Debug::LogError("PlayerCombat.ApplyAllUpgrades: there are no upgrade records (progress service missing)");
    return;
  }
  // A copy: a purchase while an effect waits for the team grows the stored list.
  const std::vector<UpgradeRecordEntry> entries = records->Entries();
  engine::Debug::Log("player: " + std::to_string(entries.size()) + " bought upgrade(s) applied");
  for (const UpgradeRecordEntry& entry : entries) ApplyUpgradeAsync(entry.Data);
}

void PlayerCombat::ApplyUpgradeAsync(const UpgradeDefinition& upgrade) {
  // Nobody awaits the effect; the destroy token is what ends a waiting one when the player goes
  // away.
  engine::Forget(ApplySkillEffect(upgrade, destroyCancellationToken()));
}

// Each record is applied on its own: two damage records of 10 call IncreaseDamagePercent(10)
// twice, not once with 20. No copy of the list is needed, as nothing here suspends.
void PlayerCombat::ReapplyVitalsUpgrades() {
  IUpgradeRecords* records = BoughtUpgrades();
  LevelledVitals* v = Vitals();
  if (!records || !v) return;
  for (const UpgradeRecordEntry& entry : records->Entries()) {
    if (entry.Data.kind == UpgradeKind::Damage) v->IncreaseDamagePercent(entry.Data.value);
    else if (entry.Data.kind == UpgradeKind::MaxHealth) v->IncreaseMaxHealthPercent(entry.Data.value);
  }
}

bool PlayerCombat::RequireVitals(int kind) {
  if (Vitals()) return true;
  engine::Debug::LogError("PlayerCombat: upgrade kind " + std::to_string(kind) + " needs the player's vitals (null reference)");
  return false;
}

bool PlayerCombat::RequireController(int kind) {
  if (playerController_ && playerControllerObject_) return true;
  engine::Debug::LogError("PlayerCombat: upgrade kind " + std::to_string(kind) + " needs the player controller (null reference)");
  return false;
}

// The record is taken by value because the coroutine may resume long after the caller's reference
// has ended. Kinds without a co_await finish within the call.
engine::Task<> PlayerCombat::ApplySkillEffect(UpgradeDefinition r, engine::CancellationToken token) {
  using K = UpgradeKind;
  const int kind = static_cast<int>(r.kind);
  // A value without an enum name, like None, logs nothing and ends in the default case.
  if (const std::string_view name = engine::EnumName(r.kind); !name.empty() && r.kind != K::None)
    engine::Debug::Log("player: upgrade " + std::string(name) + " applied");
  switch (r.kind) {
    case K::AttackCooldown:
      // Stored whether or not a weapon exists, so an upgrade applied before the first weapon still
      // reaches it through HandleCommand.
      attackUpgrade_ = r;
      if (AttackBehaviour* b = attackBehaviour()) b->ReduceCooldownPercent(r.value);
      break;
    case K::Damage:
      if (RequireVitals(kind)) Vitals()->IncreaseDamagePercent(r.value);
      break;
    case K::LockedWeapon:
    case K::GrenadeThrow: {
      PlayerService* items = ServiceLocator<PlayerService>::Get();
      if (!items) {
        engine::Debug::LogError("PlayerCombat: upgrade kind " + std::to_string(kind) + " needs PlayerService");
        break;
      }
      if (r.kind == K::LockedWeapon) {
        items->UnlockLockedKind();
        break;
      }
      items->EnableThrowing();
      // Announced only with a grenade in hand; otherwise a grenade picked up later triggers the
      // refresh through OnThrowItemChanged.
      if (items->HasItem(ItemKind::Grenade, nullptr))
        if (GameEvent* e = throwAvailability.get()) e->Raise(true);
      break;
    }
    case K::MaxHealth:
      if (RequireVitals(kind)) Vitals()->IncreaseMaxHealthPercent(r.value);
      break;
    case K::Regeneration:
      if (!RequireVitals(kind)) break;
      regeneration_ = std::make_unique<HealthRegeneration>(Vitals());
      regeneration_->Start(r.value, r.value3);
      break;
    case K::LowHealthBonus:
      // The second value goes first here, while the finisher below passes value before value2.
      if (RequireVitals(kind)) Vitals()->SetDamageBonus(r.value2, r.value);
      break;
    case K::DoorBreaking: IDoorLock::DoorBreakingUnlocked = true; break;
    case K::MinePlanting: CreateMinePlanter(r.value); break;
    case K::AnimationSpeed:
      if (!RequireVitals(kind)) break;
      // The multiplier is raised before the controller is told to apply its speed, so that it does
      // not work with the old one.
      Vitals()->IncreaseAnimationMultiplierPercent(r.value);
      if (RequireController(kind)) playerController_->ApplySpeedMultiplier();
      break;
    case K::Push:
      if (!pushSkill_) {
        engine::Debug::LogError("PlayerCombat: the push upgrade before the push skill exists (null reference)");
        break;
      }
      pushSkill_->Enable();
      if (GameEvent* e = pushUnlocked.get()) e->Raise();
      break;
    // A static setting, shared beyond this player, which is why ApplyAllUpgrades resets the option
    // before applying the records.
    case K::Finisher: PooledShotSpawner::SetFinisherOption(r.value, r.value2); break;
    case K::FriendChanceAttack: {
      // Made and enabled before the wait, so OnTeamChanged can already add or remove members in
      // the meantime.
      teamBuffPicker_ = std::make_unique<TargetPicker>();
      teamBuffPicker_->Enable();
      // Marks which picker this routine serves. If round 1 is waiting when a second record raises
      // the counter to 2, the first resumes with 1 against 2 and leaves without filling the new
      // picker.
      const int round = ++buffPickerRound_;
      if (!RequireController(kind)) break;
      std::vector<engine::Ref<IMarkable>> members = co_await playerController_->GetTeamMarkablesAsync();
      // A later record of the kind made a new picker meanwhile: that one is filled by its own routine.
      if (token.IsCancellationRequested() || round != buffPickerRound_) co_return;
      // Members that joined during the wait are listed already: each candidate once.
      for (const engine::Ref<IMarkable>& m : members) teamBuffPicker_->AddCandidate(m.get());
      teamBuffPicker_->SetPayloadAndPick(r.value);
      break;
    }
    // Works like the kind above but hands over the whole record as payload. Its own counter keeps
    // the two kinds from cancelling each other's routines.
    case K::FriendSecondAttack: {
      teamRecordPicker_ = std::make_unique<PayloadTargetPicker>();
      teamRecordPicker_->Enable();
      const int round = ++recordPickerRound_;
      if (!RequireController(kind)) break;
      std::vector<engine::Ref<IPayloadMarkable>> members = co_await playerController_->GetTeamPayloadMarkablesAsync();
      // The token is tested first because it belongs to the coroutine, while the counter belongs
      // to a player that may no longer exist once cancellation is requested.
      if (token.IsCancellationRequested() || round != recordPickerRound_) co_return;
      for (const engine::Ref<IPayloadMarkable>& m : members) teamRecordPicker_->AddCandidate(m.get());
      teamRecordPicker_->SetPayloadAndPick(r);
      break;
    }
    case K::LifeDrain:
      if (!healthDrain_) {
        engine::Debug::LogError("PlayerCombat: the life drain upgrade before the drain exists (null reference)");
        break;
      }
      healthDrain_->Init(r);
      if (GameEvent* e = drainUpgraded.get()) e->Raise();
      break;
    default: break;  // no effect
  }
  co_return;
}

void PlayerCombat::OnTeamChanged(const ContainerChange& change) {
  // The candidate interfaces are looked up on the member's object, which takes an engine
  // component; an owner that is none yields null candidates.
  auto* member = dynamic_cast<engine::Component*>(change.owner);
  if (teamBuffPicker_) {
    IMarkable* candidate = member ? member->GetComponent<IMarkable>() : nullptr;
    if (change.attached) teamBuffPicker_->AddCandidate(candidate);
    else teamBuffPicker_->Remove(candidate);
  }
  if (teamRecordPicker_) {
    IPayloadMarkable* candidate = member ? member->GetComponent<IPayloadMarkable>() : nullptr;
    if (change.attached) teamRecordPicker_->AddCandidate(candidate);
    else teamRecordPicker_->Remove(candidate);
  }
  // Checked after joins and leaves alike, so the first member to join can be marked and a marked
  // one that left can be replaced.
  if (teamBuffPicker_ && !teamBuffPicker_->HasMarked()) teamBuffPicker_->Pick();
  if (teamRecordPicker_ && !teamRecordPicker_->HasMarked()) teamRecordPicker_->Pick();
}

void PlayerCombat::Push() {
  if (!pushSkill_) return;
  engine::Ref<PlayerCombat> self = this;
  // The effect is passed as a callback and not played here, so a push that moves nothing shows and
  // sounds like nothing.
  pushSkill_->Push(capsule_.get(), [self] {
    if (PlayerCombat* c = self.get()) c->PlayPushEffect();
  });
}

void PlayerCombat::PlayPushEffect() {
  if (engine::ParticleSystem* p = pushParticles.get()) p->Play(true);
  if (PlayerSounds* s = soundSet_.get()) s->PlayPush();
}

void PlayerCombat::UseHealthDrain() { engine::Forget(DrainAsync(destroyCancellationToken())); }

engine::Task<> PlayerCombat::DrainAsync(engine::CancellationToken token) {
  if (!playerController_ || !playerControllerObject_) {
    engine::Debug::LogError("PlayerCombat.UseHealthDrain: there is no player controller (null reference)");
    co_return;
  }
  std::vector<engine::Ref<ICombatant>> members = co_await playerController_->GetTeamMembersAsync();
  // Checked after the wait, since the player may have been destroyed during it; healthDrain_ is
  // also null until ApplyAllUpgrades has run.
  if (token.IsCancellationRequested() || !healthDrain_) co_return;
  // Only members that still exist and have vitals take part: of three, with one gone and one
  // lacking vitals, a single participant is left.
  std::vector<DrainParticipant> team;
  for (const engine::Ref<ICombatant>& m : members)
    if (ICombatant* c = m.get())
      if (LevelledVitals* v = c->Vitals()) team.emplace_back(v);
  // Built after the wait, so the player enters with the current vitals, and passed apart from the
  // team.
  DrainParticipant owner(Vitals());
  healthDrain_->React(owner, team);
}

}  // namespace game
