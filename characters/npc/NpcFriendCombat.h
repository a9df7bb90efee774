#pragma once
// A companion's fighting component, driven by its behaviour tree. Weapon items of kind 1 or 2 that
// enter the friend's inventory row select its weapon slot 0 or 1, rebuild its shot spawner over the
// selected weapon model and count the shots on the slot's own amount; a spent weapon is used up in
// the friend's row. It answers the tree's weapon questions and poses, carries the two team-skill
// marks (the chance roll and the second attack) and forwards the friend's health changes.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "characters/combat/ChanceRoll.h"
#include "characters/combat/CharacterTaskBridge.h"
#include "characters/combat/Cooldown.h"
#include "characters/combat/LowHealthHeal.h"
#include "characters/npc/IWeaponHolder.h"
#include "characters/projectiles/IMarkable.h"
#include "characters/projectiles/WeaponShotSpawner.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "world/items/InventoryChange.h"
#include "world/items/InventorySlotChange.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

class CharacterAnimatorBase;
class IdLookup;
class NpcFriendController;

class NpcFriendCombat : public CharacterTaskBridge,
                        public IWeaponHolder,
                        public IMarkable,
                        public IPayloadMarkable,
                        public IMarkObserver,
                        public IPayloadMarkObserver {
 public:
  static constexpr int kStandingMuzzle = 4, kRunningMuzzle = 2;

  static void Reflect(engine::TypeBuilder<NpcFriendCombat>& t) { CharacterBase::Reflect(t); }

  NpcFriendCombat();
  ~NpcFriendCombat() override;

  void Serialize(engine::Archive& a) override;
  // Subscribes the health forwarding and, while the chance attack is on, the player's item changes.
  void OnStart() override;
  void OnDestroy() override;

  // CharacterBase
  int GetCharacterLayer() const override;
  // The bridge's own set-up, the target layer, then the weapon models, animator and controller.
  void OnInitialize() override;
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) override;
  // An unarmed friend has nothing to attack with: it does not scan until it holds a weapon.
  void ScanTargets() override;
  // A target seen but not in reach: the friend turns toward the tree's target, so that a later scan
  // finds it in front.
  void OnTargetNotInReach(engine::GameObject* nearest) override;
  // Turns toward the tree's target, then the tree's attack.
  void PerformAttack() override;
  // About the vertical axis; nothing while the tree has no target.
  void FaceTreeTarget();

  // IWeaponHolder
  bool HasWeapon() const override { return isArmed_; }
  std::optional<int> WeaponSlot() const override { return weaponSlot_; }
  void OnIdlePose() override { UseStandingMuzzle(); }
  void OnRunPose() override { UseRunningMuzzle(); }
  void OnUnarmedPose() override { UpdateWeaponAnimation(); }

  // A removal goes to the item-removed callback only. An addition arms the friend for kinds 1 and 2
  // (slot 0 or 1, a fresh spawner, the slot's amount as its shots); any other kind clears isArmed
  // only. Then the pose follows.
  void HandleCombatMessage(const InventorySlotChange& change);
  void SelectWeaponSlot0(const std::shared_ptr<ItemAmount>& amount);
  void SelectWeaponSlot1(const std::shared_ptr<ItemAmount>& amount);
  // The pose of the weapon slot, running or standing, and the matching muzzle.
  void UpdateWeaponAnimation();
  void UseStandingMuzzle();
  void UseRunningMuzzle();
  // The action animation, unless the friend is dead.
  void PlayAction();

  // The chance mark: flag set and a chance roll of that percentage made.
  void EnableChanceAttack(float percent);
  void ForwardToChanceRoll(const InventoryChange& change);
  // The second mark: flag set and a low-health heal made from the record.
  void EnableSecondAttack(const UpgradeDefinition& record);
  void ForwardToSecondAttack(LevelledVitals* vitals);

  // The chance mark as the buff picker's candidate, the second mark as the record picker's.
  engine::Event<bool>& MarkedChanged() override { return chanceMarkChanged; }
  void ForwardToMark(const InventoryChange& change) override { ForwardToChanceRoll(change); }
  void FillMarkRecord(MarkRecord& record) override { record.owner = gameObject(); }
  void SetPayload(float percent) override { EnableChanceAttack(percent); }
  bool IsMarked() const override { return chanceAttackEnabled_; }
  bool IsPayloadMarked() const override { return secondAttackEnabled_; }
  void FillMarkRecord(PayloadMarkRecord& record) override { record.owner = gameObject(); }
  engine::Event<bool>& PayloadMarkChanged() override { return secondMarkChanged; }
  void ForwardToMark(LevelledVitals* vitals) override { ForwardToSecondAttack(vitals); }
  void SetPayload(const UpgradeDefinition& record) override { EnableSecondAttack(record); }
  // The member the pickers marked last; none once the mark went.
  void OnMarkChanged(const MarkRecord* record) override { chanceMarked_ = record ? record->owner : nullptr; }
  void OnMarkChanged(const PayloadMarkRecord* record) override { secondMarked_ = record ? record->owner : nullptr; }
  engine::GameObject* chanceMarked() const { return chanceMarked_.get(); }
  engine::GameObject* secondMarked() const { return secondMarked_.get(); }

  bool chanceAttackEnabled() const { return chanceAttackEnabled_; }
  void SetChanceAttackEnabled() { chanceAttackEnabled_ = true; }
  bool secondAttackEnabled() const { return secondAttackEnabled_; }
  void SetSecondAttackEnabled() { secondAttackEnabled_ = true; }
  ChanceRoll* chanceRoll() const { return chanceRoll_.get(); }
  LowHealthHeal* secondAttack() const { return secondAttack_.get(); }
  WeaponShotSpawner* CurrentAttackBehaviour() const { return dynamic_cast<WeaponShotSpawner*>(attackBehaviour()); }
  void SetItemRemovedCallback(std::function<void(const InventorySlotChange&)> callback) {
    itemRemovedCallback_ = std::move(callback);
  }
  void SetVitalsChangedCallback(std::function<void(LevelledVitals*)> callback) {
    vitalsChangedCallback_ = std::move(callback);
  }

  // Raised by the player's team pickers, heard by the friend's inventory row.
  engine::Event<bool> chanceMarkChanged;
  engine::Event<bool> secondMarkChanged;
  // The remaining shot count, each time the shot spawner reports it.
  engine::Event<int> ammoChanged;

  // Authored.
  std::string characterLayerName = "Projectile";
  std::string targetLayerName = "Enemy";

 private:
  void SelectWeapon(int slot, const std::shared_ptr<ItemAmount>& amount, ItemKind kind);
  void OnAmmoChanged(ItemKind kind, int remaining);
  void ClearWeapon(ItemKind kind);
  void OnHealthChanged(float health);
  void SubscribePlayerItems();

  bool isArmed_ = false;
  std::optional<int> weaponSlot_;
  engine::Ref<CharacterAnimatorBase> animator_;
  engine::Ref<engine::Component> chanceRollOwner_;
  engine::Ref<IdLookup> weaponSelector_;
  engine::Ref<NpcFriendController> controller_;
  bool chanceAttackEnabled_ = false;
  std::unique_ptr<ChanceRoll> chanceRoll_;
  std::function<void(const InventorySlotChange&)> itemRemovedCallback_;
  bool secondAttackEnabled_ = false;
  std::unique_ptr<LowHealthHeal> secondAttack_;
  std::function<void(LevelledVitals*)> vitalsChangedCallback_;
  std::shared_ptr<Cooldown> attackCooldown_;
  int healthHandler_ = 0;
  int playerItemsHandler_ = 0;
  bool started_ = false;
  engine::Ref<engine::GameObject> chanceMarked_, secondMarked_;
};

}  // namespace game
