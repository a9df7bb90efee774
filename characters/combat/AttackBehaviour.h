#pragma once
// The plain object through which a combatant attacks: it knows the attack asset, decides whether a
// target is in reach, paces attacks with a cooldown and cues the animation and listener.
#include <functional>
#include <memory>

#include "characters/combat/AttackDefinition.h"
#include "characters/combat/IAttackAnimator.h"
#include "characters/combat/ICooldown.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class IAttackBehaviour {
 public:
  virtual ~IAttackBehaviour() = default;
  // 1.
  virtual bool IsInReach(const engine::Transform& from, const engine::Vector3& point) const = 0;
  // 2. The concrete attack.
  virtual void PerformAttack(engine::GameObject* attacker) = 0;
  // 3. Run after each attack; an empty callback clears it.
  virtual void SetAttackDone(std::function<void()> callback) = 0;
};

// Melee behaviours hear their hit zones' contacts through this.
class IHitDetectionListener {
 public:
  virtual ~IHitDetectionListener() = default;
  virtual void OnHitDetected(engine::GameObject* victim, const engine::Vector3& point) = 0;
};

class AttackBehaviour : public IAttackBehaviour {
 public:
  // Faces the point when the dot product of the forward direction and the direction to it is at
  // least this (about 18°).
  static constexpr float kFacingDot = 0.95f;

  // The animator and listener (components) may be null; settings and cooldown are required: without
  // them the operations report an error and do nothing. The cooldown is
  // shared with whoever made it (the combatant may keep it across behaviours).
  AttackBehaviour(IAttackAnimator* animator, IAttackListener* listener, const AttackDefinition* settings,
                  std::shared_ptr<ICooldown> cooldown);
  // A cooldown component (the HUD countdown): held weakly, so a destroyed one counts as missing.
  AttackBehaviour(IAttackAnimator* animator, IAttackListener* listener, const AttackDefinition* settings,
                  ICooldown* cooldownComponent);
  ~AttackBehaviour() override = default;
  // Lets go of what the behaviour made (a shot spawner's pool); the owner calls it before it drops
  // or replaces the behaviour.
  virtual void Dispose() {}

  bool IsReady() const;
  // Takes p % of the attack interval off the cooldown, from the interval each time (not compounded).
  void ReduceCooldownPercent(float p);
  bool IsInReach(const engine::Transform& from, const engine::Vector3& point) const override;
  static bool IsFacing(const engine::Transform& t, const engine::Vector3& point);
  void SetAttackDone(std::function<void()> callback) override { attackDone_ = std::move(callback); }

  const AttackDefinition* settings() const { return settings_.get(); }
  ICooldown* cooldown() const { return cooldown_ ? cooldown_.get() : cooldownComponent_.get(); }

 protected:
  // The subclasses call it when an attack is carried out: restarts the cooldown, cues the
  // animator and the listener, then runs the completion callback.
  void NotifyAttack();

 private:
  bool Require(const char* step) const;

  engine::Ref<IAttackAnimator> animator_;  // components: a destroyed one is skipped
  engine::Ref<IAttackListener> listener_;
  engine::Ref<const AttackDefinition> settings_;
  std::shared_ptr<ICooldown> cooldown_;
  engine::Ref<ICooldown> cooldownComponent_;
  std::function<void()> attackDone_;
};

}  // namespace game
