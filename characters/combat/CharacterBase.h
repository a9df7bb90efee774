#pragma once
// The base of every fighter's combat component: a periodic target scan through the object's
// TargetDetector, the attack behaviour the subclass builds, the hooks that hear whether a target is
// in reach, the projectile attack of the character's stats, and the switch-off at death.
#include <memory>
#include <string>
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/IShotAttack.h"
#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/IAttackAnimator.h"
#include "characters/combat/IDeathListener.h"
#include "characters/combat/TargetDetector.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace game {

class LevelledVitals;
class AttackDefinition;

class CharacterBase : public engine::MonoBehaviour,
                      public IShotAttack,
                      public IDeathListener,
                      public IDamageReceiver {
 public:
  static constexpr float kFirstScanDelay = 1.f;  // seconds after Start

  // Subclasses without their own Reflect get this one; those with one call it.
  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("ScanTargets", &CharacterBase::ScanTargets);
  }

  CharacterBase();
  ~CharacterBase() override;

  void Serialize(engine::Archive& a) override;
  // OnInitialize, then the attack animator, attack listener, vitals and detector of the object.
  void Awake() override;
  // OnStart, then StartScanning.
  void Start() override;
  // The attack behaviour goes with the component (its pool with it).
  void OnDestroy() override;

  // The layer put on the character's projectiles.
  virtual int GetCharacterLayer() const = 0;
  virtual void OnInitialize() {}
  // With a detector: ScanTargets first after 1 s, then every ScanIntervalTime (read once here).
  virtual void StartScanning();
  virtual std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator,
                                                                 IAttackListener* listener) = 0;
  virtual void OnStart() {}
  // The nearest visible target within the attack's reach becomes the target; see the hooks.
  virtual void ScanTargets();
  // Nothing in reach: the nearest visible target, or null when none is visible.
  virtual void OnTargetNotInReach(engine::GameObject* nearest) { (void)nearest; }
  // Stores the target, then PerformAttack.
  virtual void OnTargetInReach(engine::GameObject* t);
  // The attack behaviour's attack by this character; nothing without a behaviour.
  virtual void PerformAttack();
  // Free for subclasses; nothing in the base.
  virtual void OnAttackStep() {}
  // Fires the thrown attack of the character's stats from the muzzle with that velocity. Missing
  // vitals, stats or muzzle are reported; attack kinds that are not thrown do nothing.
  virtual void Attack(const engine::Vector3& velocity, engine::Transform* muzzle);
  // The mask of targetLayerNames.
  int TargetMask() const override;

  // IDeathListener: dispose the attack behaviour, stop the scan, switch off (whatever failed first).
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override;
  // IDamageReceiver: a critical hit makes the character lose its chase target.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;

  // IShotAttack: one attack at once, as the scan's attack does.
  void FireSingleShot() override;
  void SetAttackFlags(bool) override {}

  // Replaces the attack behaviour with a new one; the old one is disposed first.
  void RebuildAttackBehaviour();
  void ClearAttackBehaviour();
  const AttackDefinition* GetStatsAttack() const;
  LevelledVitals* Vitals() const { return vitals_.get(); }
  AttackBehaviour* attackBehaviour() const { return attackBehaviour_.get(); }
  TargetDetector* detector() const { return detector_.get(); }
  engine::GameObject* target() const { return target_.get(); }

  // Authored: the layers this character attacks.
  std::vector<std::string> targetLayerNames;
  // Written by subclasses that pursue a target.
  engine::Ref<engine::Transform> chaseTarget;

 protected:
  void SetTarget(engine::GameObject* t) { target_ = t; }
  IAttackAnimator* attackAnimator() const { return attackAnimator_.get(); }
  IAttackListener* attackListener() const { return attackListener_.get(); }

 private:
  void DisposeAttackBehaviour();

  std::unique_ptr<AttackBehaviour> attackBehaviour_;
  // Replaced behaviours, disposed at once and freed at the next top-level call: a weapon may be
  // replaced from inside its own shot (its last shot uses the item up).
  std::vector<std::unique_ptr<AttackBehaviour>> retired_;
  engine::Ref<TargetDetector> detector_;
  engine::Ref<engine::GameObject> target_;
  engine::Ref<LevelledVitals> vitals_;
  engine::Ref<IAttackAnimator> attackAnimator_;
  engine::Ref<IAttackListener> attackListener_;
};

}  // namespace game
