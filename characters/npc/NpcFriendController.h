#pragma once
// A companion the player meets in a level. It asks once to join the player's team and reacts to the
// answer (join sound, message and hint; or one gift and a walk back to its start), keeps the flags
// its behaviour tree sets and reads, dies with a death animation by attack type (a knockback push for
// one type, a decal later), is invulnerable while the camera focuses on a target, and is a team
// member and HUD entity for the inventory (its row's slot changes go to its combat component).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "characters/combat/ChanceRoll.h"
#include "characters/npc/INPCFriendBehaviorController.h"
#include "characters/player/KillableCharacter.h"
#include "core/CharacterContracts.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "ui/IHudEntity.h"
#include "world/items/ITeamMember.h"
#include "world/items/ItemRecord.h"

namespace game {

class CharacterAnimatorBase;
class NpcFriendSounds;
class DecalSpawner;
class DiscoverableId;
class FootstepSurfaceTracker;
class NpcFriendCombat;
class TransformListenerRegistry;

// One entry of a friend's gifts.
struct GiftEntry {
  ItemKind kind = ItemKind::None;
  int32_t count = 0;
  void Serialize(engine::Archive& a) {
    a("kind", kind);
    a("count", count);
  }
};

class NpcFriendController : public KillableCharacter,
                            public INpcFriend,
                            public INPCFriendBehaviorController,
                            public IHudEntity,
                            public ITeamMember,
                            public IChanceRollOwner {
 public:
  static constexpr int kKnockbackAttack = 67, kElectricAttack = 8;
  static constexpr float kKnockbackDrag = 15.f;
  static constexpr float kKnockbackForce = 300.f;
  static constexpr int kFrozenAll = 126;
  static constexpr float kDecalDelaySeconds = 3.5f;
  static constexpr int kJoinMessage = 2, kJoinHint = 6, kGiftPanel = 7;

  static void Reflect(engine::TypeBuilder<NpcFriendController>& t) {
    t.Method("SpawnDeathDecal", &NpcFriendController::SpawnDeathDecal);
    t.Method("SendToStart", &NpcFriendController::SendToStart);
    t.Method("TryJoinTeam", &NpcFriendController::TryJoinTeam);
  }

  NpcFriendController();
  ~NpcFriendController() override;

  void Serialize(engine::Archive& a) override;
  // Takes the animator, sound set, destination registry and combatant, then loads the asset and
  // waits for it.
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;
  // The death knockback push.
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // INPCFriendBehaviorController
  // Nothing once in the team. Marks the friend met, detaches it from its spawn, and asks the player's
  // item service: accepted gives the join sound, message 2 and hint 6; refused gives a gift (once
  // per friend), sends it to its start, announces it saved and plays the leave sound.
  void TryJoinTeam() override;
  bool IsInTeam() const override { return inTeam_; }
  bool IsSentToStart() const override { return sentToStart_; }
  void StartEvading() override { isEvading_ = true; }
  void StopEvading() override { isEvading_ = false; }
  bool IsEvading() const override { return isEvading_; }
  // Said once per start of following.
  void SetFollowing(bool value) override;
  void SetAttacking(bool value) override { isAttacking_ = value; }
  bool IsFollowing() const override { return isFollowing_; }
  bool IsAttacking() const override { return isAttacking_; }

  // INpcFriend
  bool IsDefeated() const override { return isDead; }

  // The handler of the camera focus: invulnerable while a target is focused.
  void SetInvulnerable(bool value);
  // INpcFriend: walks back to its start.
  void SendToStart() override { sentToStart_ = true; }
  void MarkInTeam() { inTeam_ = true; }
  // Marks the friend's discoverable id found (nothing without one).
  void RecordMet();
  void PlayJoinSound();
  void PlayLeaveSound();
  void PlayDeathAnimation(int attackType);
  void SetDeathDrag();
  // Out of the team: its max-health listeners removed and the friend-lost flag tracked.
  void LeaveTeam();
  // A uniformly random gift entry; none when there are none.
  std::optional<GiftEntry> PickGiftEntry() const;
  // One random gift: into the player's inventory when it fits (an anonymous friend shows it on panel
  // 7), else dropped at the friend's feet.
  void GiveGift();
  // IChanceRollOwner: the action animation, unless dead.
  void PlayAction() override;
  float MaxHealth() const;
  engine::Object* LoadedAsset() const { return loadedAsset_.get(); }
  // Loads the asset again and waits for it; the earlier handle is released.
  void ReloadAsset();
  // Only true sets the combat component's flag; false changes nothing.
  void EnableChanceAttack(bool on);
  void EnableSecondAttack(bool on);
  std::string TagText() const;
  void SpawnDeathDecal();

  // The follow destination the level's destination registry set; null before.
  engine::Transform* followDestination() const { return followDestination_.get(); }
  void SetFollowDestination(engine::Transform* destination) { followDestination_ = destination; }
  int currentFollowDistance() const { return currentFollowDistance_; }
  bool knockbackActive() const { return knockbackActive_; }
  const engine::Vector3& knockbackDirection() const { return knockbackDirection_; }
  bool giftGiven() const { return giftGiven_; }
  // The object's combat component (null when it has none).
  NpcFriendCombat* combat() const;
  FootstepSurfaceTracker* footsteps() const { return footsteps_.get(); }

  // KillableCharacter: once; the push for type 67, the team left, the death animation, the decal
  // after 3.5 s.
  void OnKilled(int attackType, engine::Object* killer) override;
  using KillableCharacter::OnKilled;

  // IHudEntity
  void OnSlotChanged(const InventorySlotChange& change) override;
  std::string NameKey() const override { return nameKey; }
  engine::Vector3 WorldPosition() const override;
  bool MatchesTag() const override;
  LevelledVitals* Vitals() override { return KillableCharacter::Vitals(); }
  float BarMaximum() const override { return MaxHealth(); }
  engine::Sprite* Icon() const override { return nullptr; }

  // ITeamMember
  std::optional<ItemRecord> CarriedItem() const override;
  std::string MemberTag() const override { return TagText(); }
  void SetNameKey(const std::string& key) override { nameKey = key; }
  void OnRestored() override { MarkInTeam(); }
  engine::GameObject* Body() override { return gameObject(); }
  void SetChanceMark(bool value) override { EnableChanceAttack(value); }
  void SetSecondMark(bool value) override { EnableSecondAttack(value); }
  engine::Event<bool>* ChanceMarkSource() override;
  engine::Event<bool>* SecondMarkSource() override;
  engine::Event<int>* ShotCountSource() override;

  // Authored.
  int followDistance = 6;
  float knockbackTime = 1.5f;  // the push time left
  engine::Ref<DecalSpawner> deathDecal;
  std::vector<GiftEntry> giftEntries;
  engine::AssetReference assetReference;
  std::string hostileLayerName = "Enemy";
  std::string startTag = "StartCollider";
  std::string lostFlagName = "npc_friend_lost";
  std::string giftTextKey = "npc_friend_gift";
  std::string memberTag = "NpcFriend";

 protected:
  void OnCharacterStart() override;

 private:
  void SubscribeFocus();
  void UnsubscribeFocus();
  void ReleaseAsset();

  engine::Ref<CharacterAnimatorBase> animator_;
  engine::Ref<NpcFriendSounds> sounds_;
  engine::Ref<DiscoverableId> discoverableId_;
  engine::Ref<TransformListenerRegistry> destinationRegistry_;
  mutable engine::Ref<NpcFriendCombat> combat_;
  std::unique_ptr<FootstepSurfaceTracker> footsteps_;
  engine::Ref<engine::Transform> followDestination_;
  engine::Ref<engine::Object> loadedAsset_;
  engine::AsyncOperationHandle<> assetHandle_;
  engine::Vector3 knockbackDirection_;
  int currentFollowDistance_ = 6;
  int focusHandler_ = 0;
  bool knockbackActive_ = false;
  bool inTeam_ = false;
  bool sentToStart_ = false;
  bool isEvading_ = false;
  bool isAttacking_ = false;
  bool isFollowing_ = false;
  bool giftGiven_ = false;
};

}  // namespace game
