#pragma once
// The hit collider of a melee character: trigger contacts with objects on its owner's target
// layers become hit reports to the attack behaviour that the owner set.
#include <memory>

#include "characters/IShotAttack.h"
#include "characters/combat/AttackBehaviour.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace game {

class MeleeHitZone : public engine::MonoBehaviour {
 public:
  // Finds the owner among the parents and the object's own collider.
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void DisableCollider();
  // The behaviour that hears the hits; held weakly, so a disposed behaviour hears nothing.
  void SetAttackBehaviour(std::weak_ptr<IHitDetectionListener> behaviour) { attackBehaviour_ = std::move(behaviour); }
  // The point of the other object's collider bounds nearest this object's position; zero (with an
  // error) when the other object has no collider.
  engine::Vector3 ClosestPointOn(engine::GameObject* other) const;
  // The other object's layer is one of the owner's targets.
  bool IsTargetLayer(engine::GameObject* other) const;

 private:
  engine::Ref<IShotAttack> owner_;
  engine::Ref<engine::Collider> hitCollider_;
  std::weak_ptr<IHitDetectionListener> attackBehaviour_;
};

}  // namespace game
