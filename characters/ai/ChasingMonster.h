#pragma once
// A monster that moves: it chases what its scan sees on its target layers (joining the level's
// engaged list), heads home when the scan sees nothing, patrols when idle, turns to its target,
// widens its sight for a while when hurt and goes home for good when the level is completed.
// While stunned it neither scans, attacks, turns nor changes its movement mode.
#include <string_view>

#include "characters/ai/FollowController.h"
#include "characters/ai/IMonsterAnimator.h"
#include "characters/ai/IMonsterTargetLock.h"
#include "characters/combat/CharacterBase.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/pathfinding/AIPath.h"

namespace game {

class ChasingMonster : public CharacterBase, public IMonsterTargetLock {
 public:
  static constexpr std::string_view kHostileLayer = "Enemy";
  static constexpr std::string_view kEndAlert = "EndAlert";
  static constexpr std::string_view kScanTargets = "ScanTargets";
  static constexpr float kAlertRadius = 15.f, kAlertAngle = 360.f, kAlertSeconds = 5.f;
  static constexpr float kTurnRate = 5.f;
  static constexpr int kModeFrames = 3;  // the movement mode is looked at every third frame

  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    CharacterBase::Reflect(t);
    t.Method(std::string(kEndAlert), &ChasingMonster::EndAlert);
  }

  ChasingMonster();

  engine::Ref<FollowController> followController;
  engine::Ref<IMonsterAnimator> animator;
  bool isAlert = false;
  bool targetLocked = false;

  int GetCharacterLayer() const override;
  // Registers as a monster, takes the follow controller and animator, builds the attack behaviour.
  void OnInitialize() override;
  // Builds the attack behaviour (the parts it needs are known from Awake on).
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Turning.
  void Update() override;
  // The movement mode.
  void LateUpdate() override;

  void ScanTargets() override;
  void PerformAttack() override;
  void OnTargetNotInReach(engine::GameObject* nearest) override;
  // Chase it, then the base's attack.
  void OnTargetInReach(engine::GameObject* t) override;
  // The base (a critical hit drops the target), then OnHurt.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;

  void ChaseOrReturn(engine::Transform* destination);
  void SetTarget(engine::Transform* target);
  bool IsOnTargetLayer(const engine::GameObject* object) const;
  void TurnTowardsTarget();
  void UpdateMovementMode();
  void OnHurt();
  void BecomeAlert();
  void EndAlert();
  void OnLevelCompleted();
  void ReturnHome();
  bool isDead() const;

  // IMonsterTargetLock
  void LockTarget(engine::Transform* target) override;
  void ReleaseTarget() override;

 private:
  bool Stunned() const;
  // The agent turns the monster along its path unless the monster faces a target itself.
  engine::Ref<engine::AIPath> agent_;
  bool subscribed_ = false;
};

}  // namespace game
