#pragma once
// The lure of a planted mine, on a monster corpse: the living chasing monsters near it run to it and
// stay locked on it until Release sends them home.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ChasingMonster;

class MonsterLureZone : public engine::MonoBehaviour {
 public:
  static constexpr int kMaxLured = 10;
  static constexpr float kCentreLift = 1.f;

  // Active from now on; the living chasers among the first ten colliders within radius (centred one
  // unit above the zone, on the mask's layers) lock onto the zone. A living combatant without a
  // chasing monster part is reported and skipped.
  void Lure(float radius, int layerMask);
  // The lured monsters let go of the zone and head home; the list empties.
  void Release();
  // Whether the object's combatant part, or else its parent's, is alive; false without one.
  static bool IsLivingCombatant(engine::GameObject* object);

  bool active() const { return active_; }
  const std::vector<engine::Ref<ChasingMonster>>& lured() const { return lured_; }

 private:
  std::vector<engine::Ref<ChasingMonster>> lured_;
  bool active_ = false;
};

}  // namespace game
