#pragma once
// The player's fighting component. Weapon items that enter the player's row with an amount become a
// new weapon shot spawner over that weapon's model, counting its shots on the slot's own amount; a
// spent weapon is used up, and the weapon the store puts in its place is equipped. The periodic scan
// focuses the camera on what the player sees and shoots what is in reach while input is enabled.
// Thrown attacks go through here too, and the skills and upgrades: every bought upgrade is applied
// when the level's player starts, each new purchase at once.
// The throw aim's release throws the grenade of the player's stats and uses one grenade; the mine
// skill plants in the corpse the player stands by and shows its prompt while a corpse is selected.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "characters/IPlayerCombat.h"
#include "characters/combat/CharacterBase.h"
#include "characters/combat/MinePlanter.h"
#include "characters/projectiles/WeaponShotSpawner.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "world/items/InventoryChange.h"
#include "world/shop/UpgradeDefinition.h"

namespace engine {
class CapsuleCollider;
}

namespace game {

class GameEvent;
class GameManager;
class HealthRegeneration;
class HealthThresholdReaction;
class IdLookup;
class IWorldInputPromptLabel;
class IPlayerController;
class PayloadTargetPicker;
class PlayerSounds;
class PushProbe;
class TargetPicker;
class ThrowTrajectory;

class PlayerCombat : public CharacterBase, public IPlayerCombat {
 public:
  static constexpr double kFocusHoldSeconds = 1.5;  // the camera keeps the last seen target this long
  static constexpr int kRemovedUpgradeLine = 19;

  static void Reflect(engine::TypeBuilder<PlayerCombat>& t) { CharacterBase::Reflect(t); }

  PlayerCombat();
  ~PlayerCombat() override;

  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;

  // CharacterBase
  int GetCharacterLayer() const override;
  // Takes the weapon models, controller, sound set, three cooldowns and capsule, then writes the
  // three target layers.
  void OnInitialize() override;
  // The camera focus and the throw trajectory; without either nothing is subscribed and no scan runs.
  void OnStart() override;
  void StartScanning() override;
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) override;
  void OnTargetNotInReach(engine::GameObject* seen) override;
  // Only while the controller takes input.
  void OnTargetInReach(engine::GameObject* t) override;
  // The thrown attack, then one grenade is used.
  void Attack(const engine::Vector3& velocity, engine::Transform* origin) override;
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override;

  // IPlayerCombat
  int AddCommandHandled(std::function<void()> handler) override;
  void RemoveCommandHandled(int id) override { commandHandled_.Remove(id); }
  void HandleMessage(const InventoryChange& change) override;
  WeaponShotSpawner* CurrentAttackBehaviour() const override;
  void SetAttackDone(std::function<void()> callback) override;
  void ClearAttackDone() override;
  // A hold on the selected corpse, with the planting sound while it runs.
  void StartPlanting() override;
  void StopPlanting() override;
  // With the push skill: a push of the player's capsule; a push that moved a body plays the effect.
  void Push() override;
  void StartAim() override;
  void Aim(const engine::Vector2& value) override;
  void CancelAim() override;
  void Throw() override;
  // A member joined or left: the pickers add or remove its candidate, and pick when none is marked.
  void OnTeamChanged(const ContainerChange& change) override;
  // New push and drain skills (off), the game-wide upgrade switches off, then every bought upgrade
  // in purchase order.
  void ApplyAllUpgrades() override;
  // The drain over the team's members as they are now (it runs on its own).
  void UseHealthDrain() override;
  void SetItemRemovedCallback(std::function<void(const InventoryChange&)> callback) override {
    itemRemoved_ = std::move(callback);
  }
  void SetVitalsChangedCallback(std::function<void(LevelledVitals*)> callback) { vitalsChanged_ = std::move(callback); }

  // Weapon kind 1, 2 or 9 with its amount selects attack kind 0, 1 or 2; then CommandHandled.
  void HandleCommand(ItemKind kind, const std::shared_ptr<ItemAmount>& amount);
  // A grenade change refreshes the throw availability at the dispatcher's next drain.
  void OnThrowItemChanged(const InventoryChange& change);
  void RefreshThrowAvailability();
  // A purchase: its effect at once.
  void OnUpgradeAdded(const UpgradeDefinition& upgrade) { ApplyUpgradeAsync(upgrade); }
  // Starts the record's effect and returns; an effect that waits for the team goes on later.
  void ApplyUpgradeAsync(const UpgradeDefinition& upgrade);
  // The bought health and damage upgrades again, after a level-up re-scaled the vitals from the base
  // stats (the other effects survive the re-scaling).
  void ReapplyVitalsUpgrades();
  void PlayPushEffect();

  // The skill objects; null until an upgrade (or ApplyAllUpgrades) creates them.
  PushProbe* pushSkill() const { return pushSkill_.get(); }
  HealthThresholdReaction* healthDrain() const { return healthDrain_.get(); }
  HealthRegeneration* regeneration() const { return regeneration_.get(); }
  TargetPicker* teamBuffPicker() const { return teamBuffPicker_.get(); }
  PayloadTargetPicker* teamRecordPicker() const { return teamRecordPicker_.get(); }
  const std::optional<UpgradeDefinition>& attackUpgrade() const { return attackUpgrade_; }

  // A new mine planter (replacing any earlier one) over the player's grenade asset, its layer and
  // the lure mask of the first target layer, enabled with the lure radius.
  void CreateMinePlanter(float lureRadius);
  MinePlanter* minePlanter() const { return minePlanter_.get(); }
  // A corpse entering the player's trigger is offered to the planter; leaving the selected corpse
  // deselects (another trigger left changes nothing while a corpse is selected).
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  // 0 and 3 hide the prompt, 1 shows it for the current input device, others change nothing.
  void OnMineStateChanged(int state);
  void SetPlantingMine(bool planting);

  // The attack kind selected last (-1 before the first).
  int attackKind() const { return attackKind_; }
  double lastTargetTime() const { return lastTargetTime_; }

  // Authored.
  std::string targetLayerNames3[3] = {"Enemy", "TargetHighlight", "Door"};
  std::string characterLayerName = "Projectile";
  engine::Ref<engine::ParticleSystem> pushParticles;
  engine::Ref<GameEvent> attackKindSelected;
  engine::Ref<GameEvent> pushUnlocked;
  engine::Ref<GameEvent> drainUpgraded;
  engine::Ref<GameEvent> throwAvailability;
  engine::Ref<IWorldInputPromptLabel> promptLabel;

 private:
  void SelectAttackKind(int attackKind, const std::shared_ptr<ItemAmount>& amount, ItemKind runOutKind);
  void WeaponRunOut(ItemKind kind, int remaining);
  void SubscribeEvents();
  void UnsubscribeEvents();
  void OnPlayerStateChanged(int state);
  void OnHealthChanged(float health);
  engine::Task<> ApplySkillEffect(UpgradeDefinition upgrade, engine::CancellationToken token);
  engine::Task<> DrainAsync(engine::CancellationToken token);
  bool RequireVitals(int kind);
  bool RequireController(int kind);

  engine::Ref<IdLookup> weaponSelector_;
  IPlayerController* playerController_ = nullptr;  // a component of the same object
  engine::Ref<engine::Component> playerControllerObject_;
  engine::Ref<PlayerSounds> soundSet_;
  engine::Ref<ICooldown> attackCooldown_, pushCooldown_, drainCooldown_;
  engine::Ref<engine::CapsuleCollider> capsule_;
  engine::Ref<GameManager> gameManager_;
  engine::Ref<ThrowTrajectory> throwTrajectory_;
  bool started_ = false;

  double lastTargetTime_ = 0.0;
  int attackKind_ = -1;
  engine::Event<> commandHandled_;
  std::function<void()> attackDone_;
  std::function<void(const InventoryChange&)> itemRemoved_;
  std::function<void(LevelledVitals*)> vitalsChanged_;
  int stateHandler_ = 0, thrownHandler_ = 0, healthHandler_ = 0;
  bool upgradeSubscribed_ = false;

  std::unique_ptr<PushProbe> pushSkill_;
  std::unique_ptr<HealthThresholdReaction> healthDrain_;
  std::unique_ptr<HealthRegeneration> regeneration_;
  std::unique_ptr<TargetPicker> teamBuffPicker_;
  std::unique_ptr<PayloadTargetPicker> teamRecordPicker_;
  std::optional<UpgradeDefinition> attackUpgrade_;
  int buffPickerRound_ = 0, recordPickerRound_ = 0;  // one more at each new picker
  std::unique_ptr<MinePlanter> minePlanter_;
  int mineStateHandler_ = 0;
};

}  // namespace game
