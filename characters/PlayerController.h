#pragma once
// The player character's controller: the one player of the loaded level, reachable through
// GetInstance (and, for the earlier subsystems, PlayerInstance) from the moment it wakes until it is
// destroyed. It runs the action state machine and its animations (the running animation carries
// the body), the death reaction, blocking contacts, the low-health heartbeat, the freezes asked by
// level objects, and its place in the level's inventory.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters/FootstepSurfaceTracker.h"
#include "characters/IPlayerController.h"
#include "characters/PlayerInstance.h"
#include "characters/player/KillableCharacter.h"
#include "core/HubEvent.h"
#include "engine/core/Task.h"
#include "input_camera/NearbyInteractableList.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "ui/IHudEntity.h"
#include "world/items/InventoryChange.h"

namespace game {

class CharacterAnimatorBase;

class IPlayerInputBinder;
class PlayerSounds;
struct LevelInfo;

class PlayerController : public KillableCharacter, public IPlayerController, public IHudEntity {
 public:
  // Action states.
  static constexpr int kRunning = 2, kStanding = 4, kDead = 5, kDeadKnockedBack = 6, kDeadElectrocuted = 7,
                       kHammering = 8, kDigging = 9;
  static constexpr int kKnockbackAttack = 67, kElectricAttack = 8, kSilentAttack = 68;
  static constexpr float kKnockbackDrag = 15.0f;
  static constexpr float kKnockbackForce = 300.0f;
  static constexpr int kFrozenAll = 126;
  static constexpr int kRotationFrozen = -15;
  static constexpr int kLevelInfoHintLevel = 3, kLevelInfoHint = 7, kLevelInfoPanel = 6;

  // The player of the loaded level, or null when there is none (before the first wake, after its
  // destruction or a world reset).
  static PlayerController* GetInstance() { return instance_.get(); }
  // An object on a blocking layer, or a locked door.
  static bool IsBlockingLayer(const engine::GameObject* object);
  static bool IsLockedDoor(const engine::GameObject* object);

  static void Reflect(engine::TypeBuilder<PlayerController>& t) { t.Method("FreezeAll", &PlayerController::FreezeAll); }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  // Drives the input binder's per-frame work.
  void Update() override;
  bool IsInputEnabled() const override;
  void DisableInput();
  void OnCollisionEnter(const engine::Collision& collision) override;
  // Interactables the player stands in: listed on entry, unlisted on exit.
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // The state machine entry: ignored for the current state and once dead.
  void SetState(int newState);
  int State() const override { return state_; }
  int AddStateChanged(std::function<void(int)> handler) override { return stateChanged_.Add(std::move(handler)); }
  void RemoveStateChanged(int id) override { stateChanged_.Remove(id); }
  void SetWeaponType(int type) override;
  int weaponType() const { return weaponType_; }
  void ApplySpeedMultiplier() override;

  void SetFacing(const engine::Vector3& eulerAngles) override;
  void StartRunning() override { SetState(kRunning); }
  void StopRunning() override { SetState(kStanding); }
  void StartHammering() { SetState(kHammering); }
  void StartDigging() { SetState(kDigging); }
  IPlayerCombat* Combat() override { return combat_; }
  // The first interactable the player stands in interacts (nothing before Start).
  void Interact() override;
  void PlayActionA() override;
  void RequestInventory() override;
  void OpenPanelOne() override;

  // A dead player does not die again.
  void OnKilled(int attackType, engine::Object* killer) override;
  // The damage pipeline's death notice: the death, then the configured analytics flag (only for the
  // notice that kills).
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override;

  // The team: the player first when asked, then the members the level's team query returns, as
  // combatants. Without a game manager the query is logged and the team is the player alone.
  engine::Task<std::vector<engine::Ref<ICombatant>>> GetTeamAsync(bool includeSelf);
  engine::Task<std::vector<engine::Ref<ICombatant>>> GetTeamMembersAsync() override;
  engine::Task<std::vector<engine::Ref<INpcFriend>>> GetTeamMemberComponentsAsync() override;
  engine::Task<std::vector<engine::Ref<LevelledVitals>>> GetTeamVitalsAsync() override;
  engine::Task<std::vector<engine::Ref<IMarkable>>> GetTeamMarkablesAsync() override;
  engine::Task<std::vector<engine::Ref<IPayloadMarkable>>> GetTeamPayloadMarkablesAsync() override;
  // The player level rose: the player's and then every member's stats follow it (the player's
  // bought health and damage upgrades again on top). Runs on its own and stops with the player.
  void OnLevelUp();
  // A camera focus ended (false): the player-health cue plays. A focus set does nothing.
  void OnCameraFocusChanged(bool focused);
  // A dialog reply's value: the player keeps the latest one (0 before any).
  void OnDialogTagValue(int value) { lastDialogReply_ = value; }
  int lastDialogReply() const { return lastDialogReply_; }

  // Turns toward the point (unless it is the zero vector), then freezes now or after 1 s.
  void FaceAndFreeze(const engine::Vector3& point, bool delayed);
  void FreezeAll();
  // Position free, rotation frozen; a pending delayed freeze still happens.
  void Unfreeze();
  bool freezePending() const { return freezePending_; }
  // The standing animation of the held weapon.
  void PlayIdleVariant();

  // The fire extinguisher in the hand: used on a target only while one is held.
  bool HasExtinguisher() const;
  bool TryUseExtinguisher(engine::Transform* target);
  bool TryAttachExtinguisher(engine::Transform* target);
  // Once: an extinguisher already out is left alone (no second sound).
  void AttachExtinguisher(engine::Transform* target);
  void PlaceExtinguisher(engine::Transform* target);
  // One extinguisher is used up, then it goes back to the hand.
  void FinishExtinguishing();
  void DetachExtinguisher();
  void ReturnExtinguisherToHand();
  // Shows the inventory's object on the player once the inventory is available.
  void ShowInventoryVisual();

  // The heartbeat runs while health is below the threshold percentage.
  void OnHealthChanged(float health);
  void RefreshHeartbeat();
  int AddHealthChanged(std::function<void(float)> handler) { return healthChanged_.Add(std::move(handler)); }

  // The level's inventory joins the player: the starter item, the saved items, and the changes
  // forwarded to the combat component until the player goes.
  void JoinInventory();
  void ForwardInventoryChange(const InventoryChange& change);
  // A member's row got or lost its owner: the combat hears it (the player's own row aside).
  void ForwardTeamChange(const ContainerChange& change);
  static void OnVitalsLevelInfo(const LevelInfo& info);

  // IHudEntity
  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return nameKey; }
  engine::Vector3 WorldPosition() const override;
  bool MatchesTag() const override;
  LevelledVitals* Vitals() override { return KillableCharacter::Vitals(); }
  float BarMaximum() const override;
  engine::Sprite* Icon() const override { return nullptr; }

  // Null before Start.
  ISurfaceContactListener* surfaceTracker() { return surfaceTracker_.get(); }
  INearbyInteractables* promptList() { return promptList_.get(); }
  bool knockbackActive() const { return knockbackActive_; }
  float knockbackTime() const { return knockbackTime_; }
  const engine::Vector3& knockbackDirection() const { return knockbackDirection_; }
  std::function<void(const InventoryChange&)> inventoryChangeSink;  // the combat component's handler

  // Authored.
  std::string knockbackLayerName = "Enemy";
  std::string blockingLayerNames[2] = {"Wall", "Obstacle"};
  std::string doorLayerName = "Door";
  std::string primarySlotTag = "Player";
  int heartbeatThreshold = 25;
  std::string deathAnalyticsFlag = "player_died";
  engine::Ref<engine::GameObject> extinguisher;
  engine::Ref<engine::GameObject> inventoryVisual;

 protected:
  void OnCharacterStart() override;

 private:
  void PlayStateAnimation();
  void PlayRunVariant();
  void SubscribeEvents();
  void UnsubscribeEvents();
  void LeaveInventory();
  engine::Task<> LevelUpAsync(engine::CancellationToken token);
  static ICombatant* CombatantOf(INpcFriend* member);
  // The member's component of type T: the friend component itself, or another of its object.
  template <class T>
  static T* MemberComponent(INpcFriend* member);
  template <class T>
  engine::Task<std::vector<engine::Ref<T>>> GetTeamComponentsAsync();

  static inline engine::Ref<PlayerController> instance_;
  static inline std::string blockingNames_[2] = {"Wall", "Obstacle"};
  static inline std::string doorName_ = "Door";

  engine::Ref<engine::Rigidbody> playerBody_;
  engine::Ref<CharacterAnimatorBase> animator_;
  engine::Ref<PlayerSounds> sounds_;
  IPlayerCombat* combat_ = nullptr;
  IPlayerInputBinder* inputBinder_ = nullptr;  // owned by inputHolder_
  engine::Ref<engine::Component> inputHolder_;
  std::unique_ptr<ISurfaceContactListener> surfaceTracker_;
  std::unique_ptr<INearbyInteractables> promptList_;
  engine::Event<int> stateChanged_;
  engine::Event<float> healthChanged_;
  float knockbackTime_ = 1.5f;
  bool knockbackActive_ = false;
  engine::Vector3 knockbackDirection_;
  bool freezePending_ = false;
  int state_ = kStanding;
  int weaponType_ = 0;
  int healthHandler_ = 0;
  int levelInfoHandler_ = 0;
  int finalSequenceHandler_ = 0;
  HubToken levelUpHandler_ = 0, cameraFocusHandler_ = 0, dialogTagHandler_ = 0;
  int lastDialogReply_ = 0;
  bool registered_ = false;
  int inventoryHandler_ = 0;
  bool joinedInventory_ = false;
  engine::Vector3 extinguisherLocalPosition_;
  engine::Quaternion extinguisherLocalRotation_;
};

}  // namespace game
