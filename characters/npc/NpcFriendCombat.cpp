/*
 * Item changes become the friend's weapon here: an added primary weapon selects a slot, rebuilds
 * the attack behaviour and gives it the shared ammo count. The spawner reports the remaining ammo
 * back, and at zero the weapon is dropped and its item used up. Alongside this, player inventory
 * changes feed the chance roll and the friend's own health changes feed the low-health heal.
 * Components are fetched in OnInitialize, handlers are added from OnStart on, and OnDestroy
 * removes them.
 */
#include "characters/npc/NpcFriendCombat.h"

#include "characters/npc/NpcFriendController.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "characters/player/IdLookup.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "world/items/PlayerService.h"

namespace game {

// One cooldown lives as long as the component and is shared with each spawner built, so changing
// weapons does not bring a fresh one.
NpcFriendCombat::NpcFriendCombat() : attackCooldown_(std::make_shared<Cooldown>()) {}
NpcFriendCombat::~NpcFriendCombat() = default;

void NpcFriendCombat::Serialize(engine::Archive& a) {
  CharacterTaskBridge::Serialize(a);
  a("characterLayerName", characterLayerName);
  a("targetLayerName", targetLayerName);
}

int NpcFriendCombat::GetCharacterLayer() const { return engine::LayerMask::NameToLayer(characterLayerName); }

void NpcFriendCombat::OnInitialize() {
  CharacterTaskBridge::OnInitialize();
  targetLayerNames = {targetLayerName};
  weaponSelector_ = GetComponentInChildren<IdLookup>();
  animator_ = GetComponent<CharacterAnimatorBase>();
  controller_ = GetComponent<NpcFriendController>();
  chanceRollOwner_ = controller_.get();
}

void NpcFriendCombat::OnStart() {
  if (LevelledVitals* v = Vitals()) {
    // Removing the old handler first keeps a repeated start from leaving two of them.
    v->HealthChanged.Remove(healthHandler_);
    healthHandler_ = v->AddHealthChanged([this](float h) { OnHealthChanged(h); });
  }
  started_ = true;
  if (chanceAttackEnabled_) SubscribePlayerItems();
}

// The health handler captures a bare this, so it must be gone before the component is. Zero stands
// for no subscription in both ids.
void NpcFriendCombat::OnDestroy() {
  if (LevelledVitals* v = Vitals(); v && healthHandler_) v->HealthChanged.Remove(healthHandler_);
  healthHandler_ = 0;
  if (playerItemsHandler_)
    if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->RemoveInventoryChangedHandler(playerItemsHandler_);
  playerItemsHandler_ = 0;
  chanceMarkChanged.Clear();
  secondMarkChanged.Clear();
  CharacterTaskBridge::OnDestroy();
}

// The spawner takes the selector's current model when it is built, so the slot must be selected
// beforehand. Without a selector there is no behaviour, and the friend cannot shoot.
std::unique_ptr<AttackBehaviour> NpcFriendCombat::CreateAttackBehaviour(IAttackAnimator* animator,
                                                                        IAttackListener* listener) {
  IdLookup* selector = weaponSelector_.get();
  if (!selector) {
    engine::Debug::LogError("NpcFriendCombat.CreateAttackBehaviour on '" + name() + "': no weapon models (IdLookup)");
    return nullptr;
  }
  return std::make_unique<WeaponShotSpawner>(animator, listener, GetCharacterLayer(), TargetMask(), selector->Current(),
                                             attackCooldown_);
}

// Without an attack behaviour there is nothing to use a target, so the scan is skipped.
void NpcFriendCombat::ScanTargets() {
  if (attackBehaviour()) CharacterBase::ScanTargets();
}

void NpcFriendCombat::FaceTreeTarget() {
  engine::BehaviorTree* t = tree();
  const engine::SharedVariable* v = t ? t->GetVariable(targetVariableName) : nullptr;
  engine::GameObject* aim = v ? v->GetGameObject() : nullptr;
  if (!aim) return;
  engine::Vector3 point = aim->transform()->position();
  // Levelling the point with the friend makes it turn without tilting up or down. The squared
  // limit 1e-6 means 0.001 units: closer than that, there is no usable direction to look in.
  point.y = transform()->position().y;
  if ((point - transform()->position()).sqrMagnitude() > 1e-6f) transform()->LookAt(point);
}

void NpcFriendCombat::OnTargetNotInReach(engine::GameObject*) { FaceTreeTarget(); }

// The turn comes first so that the attack starts from the new facing.
void NpcFriendCombat::PerformAttack() {
  FaceTreeTarget();
  CharacterTaskBridge::PerformAttack();
}

void NpcFriendCombat::HandleCombatMessage(const InventorySlotChange& change) {
  // A removal is only passed on; the held weapon and its slot stay as they are.
  if (!change.added) {
    if (itemRemovedCallback_) itemRemovedCallback_(change);
    return;
  }
  isArmed_ = change.kind == ItemKind::StarterPrimary || change.kind == ItemKind::UpgradePrimary;
  if (change.kind == ItemKind::StarterPrimary) SelectWeaponSlot0(change.amount);
  else if (change.kind == ItemKind::UpgradePrimary) SelectWeaponSlot1(change.amount);
  // This runs after the selection because a new spawner needs its muzzle set. If the weapon came
  // empty, the slot is already cleared by now and the unarmed pose is chosen.
  UpdateWeaponAnimation();
}

void NpcFriendCombat::SelectWeaponSlot0(const std::shared_ptr<ItemAmount>& amount) {
  SelectWeapon(0, amount, ItemKind::StarterPrimary);
}

void NpcFriendCombat::SelectWeaponSlot1(const std::shared_ptr<ItemAmount>& amount) {
  SelectWeapon(1, amount, ItemKind::UpgradePrimary);
}

void NpcFriendCombat::SelectWeapon(int slot, const std::shared_ptr<ItemAmount>& amount, ItemKind kind) {
  // The slot must be set before SetAmmo. With zero ammo the callback clears it inside that call,
  // and setting it afterwards would bring back a spent weapon's slot.
  weaponSlot_ = slot;
  if (IdLookup* selector = weaponSelector_.get()) selector->Select(slot);
  RebuildAttackBehaviour();
  WeaponShotSpawner* spawner = CurrentAttackBehaviour();
  if (!spawner) return;
  engine::Debug::Log("friend: " + gameObject()->name() + " armed in slot " + std::to_string(slot));
  // The callback holds a checked reference, so a report arriving after the friend is destroyed
  // does nothing.
  engine::Ref<NpcFriendCombat> self = this;
  // The spawner reports the count at once: a weapon handed over empty is used up here.
  spawner->SetAmmo(amount, [self, kind](int remaining) {
    if (NpcFriendCombat* c = self.get()) c->OnAmmoChanged(kind, remaining);
  });
}

// Listeners hear the zero before the weapon is cleared.
void NpcFriendCombat::OnAmmoChanged(ItemKind kind, int remaining) {
  ammoChanged.Invoke(remaining);
  if (remaining == 0) ClearWeapon(kind);
}

// The friend's own state is cleared before the service is asked, so it ends up unarmed even when
// the item cannot be put away.
void NpcFriendCombat::ClearWeapon(ItemKind kind) {
  isArmed_ = false;
  weaponSlot_.reset();
  ClearAttackBehaviour();
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("NpcFriendCombat: a spent weapon cannot be put away: PlayerService is missing");
    return;
  }
  items->UseItem(kind, static_cast<const IHudEntity*>(controller_.get()));
}

// An empty slot equals neither 0 nor 1, so it falls through to the last branch of each group.
// Without an animator the friend counts as standing, and the muzzle is still updated.
void NpcFriendCombat::UpdateWeaponAnimation() {
  CharacterAnimatorBase* a = animator_.get();
  const bool running = a && a->IsInRunState();
  if (a) {
    if (running) {
      if (weaponSlot_ == 0) a->PlayRun();
      else if (weaponSlot_ == 1) a->PlayRunArmed();
      else a->PlayRunAlternate();
    } else {
      if (weaponSlot_ == 0) a->PlayIdle();
      else if (weaponSlot_ == 1) a->PlayIdleArmed();
      else a->PlayInitialState();
    }
  }
  if (running) UseRunningMuzzle();
  else UseStandingMuzzle();
}

void NpcFriendCombat::UseStandingMuzzle() {
  if (WeaponShotSpawner* s = CurrentAttackBehaviour()) s->SetMuzzleIndex(kStandingMuzzle);
}

void NpcFriendCombat::UseRunningMuzzle() {
  if (WeaponShotSpawner* s = CurrentAttackBehaviour()) s->SetMuzzleIndex(kRunningMuzzle);
}

// Only a controller that reports death blocks the action; with no controller it still plays.
void NpcFriendCombat::PlayAction() {
  NpcFriendController* c = controller_.get();
  if (c && c->isDead) return;
  if (CharacterAnimatorBase* a = animator_.get()) a->PlayActionA();
}

// Before OnStart this only stores the roll, and OnStart subscribes later; after it, the
// subscription happens here. Either order leads to one handler. A second call replaces the roll
// with one using the new percentage.
void NpcFriendCombat::EnableChanceAttack(float percent) {
  chanceAttackEnabled_ = true;
  chanceRoll_ = std::make_unique<ChanceRoll>(percent, chanceRollOwner_.get());
  if (started_) SubscribePlayerItems();
}

void NpcFriendCombat::SubscribePlayerItems() {
  if (playerItemsHandler_) return;
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  // The id stays zero when the service is absent, so a later EnableChanceAttack can try again.
  if (!items) return;
  engine::Ref<NpcFriendCombat> self = this;
  // The roll is looked up at each change, so a replaced roll takes effect without subscribing
  // again.
  playerItemsHandler_ = items->AddInventoryChangedHandler([self](const InventoryChange& change) {
    if (NpcFriendCombat* c = self.get()) c->ForwardToChanceRoll(change);
  });
}

void NpcFriendCombat::ForwardToChanceRoll(const InventoryChange& change) {
  if (ChanceRoll* roll = chanceRoll_.get()) roll->Roll(change);
}

// Enabling heals nothing by itself: the first attempt comes with the next health change. Calling
// it again discards the earlier heal and its state.
void NpcFriendCombat::EnableSecondAttack(const UpgradeDefinition& record) {
  secondAttackEnabled_ = true;
  secondAttack_ = std::make_unique<LowHealthHeal>();
  secondAttack_->Init(record);
}

void NpcFriendCombat::ForwardToSecondAttack(LevelledVitals* vitals) {
  if (LowHealthHeal* heal = secondAttack_.get()) heal->TryHeal(vitals);
}

// The reported value is ignored and the vitals are passed whole. The callback runs before the
// heal, so it sees the health as it was before any healing.
void NpcFriendCombat::OnHealthChanged(float) {
  if (vitalsChangedCallback_) vitalsChangedCallback_(Vitals());
  ForwardToSecondAttack(Vitals());
}

}  // namespace game
