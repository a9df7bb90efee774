/*
 * Checks reach and paces attacks around one cooldown, whose duration both constructors set from
 * the attack interval. A subclass carries out its attack and then calls NotifyAttack, which starts
 * the wait again and sends the cues. NotifyAttack does not ask whether the cooldown was ready, so
 * that test belongs before the attack.
 */
#include "characters/combat/AttackBehaviour.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace game {

AttackBehaviour::AttackBehaviour(IAttackAnimator* animator, IAttackListener* listener,
                                 const AttackDefinition* settings, std::shared_ptr<ICooldown> cooldown)
    : animator_(animator), listener_(listener), settings_(settings), cooldown_(std::move(cooldown)) {
  if (!Require("Init")) return;
  this->cooldown()->SetDuration(settings_->AttackInterval);
}

AttackBehaviour::AttackBehaviour(IAttackAnimator* animator, IAttackListener* listener,
                                 const AttackDefinition* settings, ICooldown* cooldownComponent)
    : animator_(animator), listener_(listener), settings_(settings), cooldownComponent_(cooldownComponent) {
  if (!Require("Init")) return;
  cooldown()->SetDuration(settings_->AttackInterval);
}

bool AttackBehaviour::Require(const char* step) const {
  // Tested again at each step, not just at construction, because the settings and a cooldown
  // component are held by references that can become null later.
  if (settings_ && cooldown()) return true;
  engine::Debug::LogError(std::string("AttackBehaviour.") + step + ": no " + (settings_ ? "cooldown" : "attack settings"));
  return false;
}

bool AttackBehaviour::IsReady() const {
  ICooldown* c = cooldown();
  if (!c) {
    engine::Debug::LogError("AttackBehaviour.IsReady: no cooldown");
    return false;
  }
  return c->IsReady();
}

void AttackBehaviour::ReduceCooldownPercent(float p) {
  if (!Require("ReduceCooldownPercent")) return;
  // With an interval of 2000 ms, p = 25 takes off 25 / 100 * 2000 = 500 ms, however much of the
  // wait is left.
  cooldown()->Reduce(p / 100.f * settings_->AttackInterval);
}

void AttackBehaviour::NotifyAttack() {
  if (!Require("NotifyAttack")) return;
  cooldown()->Restart();
  if (IAttackAnimator* a = animator_.get()) a->PlayAttack();
  if (IAttackListener* l = listener_.get()) l->OnAttack(settings_->AttackType());
  // Runs last, so the callback finds the cooldown already restarted and both cues given.
  if (attackDone_) attackDone_();
}

bool AttackBehaviour::IsInReach(const engine::Transform& from, const engine::Vector3& point) const {
  if (!Require("IsInReach")) return false;
  if (engine::Vector3::Distance(from.position(), point) > settings_->AttackRange) return false;
  return IsFacing(from, point);
}

bool AttackBehaviour::IsFacing(const engine::Transform& t, const engine::Vector3& point) {
  const engine::Vector3 direction = (point - t.position()).normalized();
  // A point 10° off the forward direction gives about 0.98 and passes; one 30° off gives about
  // 0.87 and fails.
  return engine::Vector3::Dot(t.forward(), direction) >= kFacingDot;
}

}  // namespace game
