/*
 * Draws nearby living monsters to this object and later lets them go. Lure finds colliders by a
 * sphere query, locks each fitting monster onto the zone's transform and keeps a reference in
 * lured_, which Release walks to undo the lock.
 */
#include "characters/ai/MonsterLureZone.h"

#include <algorithm>
#include <array>
#include <string>

#include "characters/ICombatant.h"
#include "characters/ai/ChasingMonster.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace game {

bool MonsterLureZone::IsLivingCombatant(engine::GameObject* object) {
  if (!engine::IsAlive(object)) return false;
  const ICombatant* combatant = object->GetComponent<ICombatant>();
  // The parent is asked only when the object itself has no combatant, which covers a collider
  // sitting on a direct child.
  if (!combatant)
    if (engine::Transform* parent = object->transform()->parent()) combatant = parent->gameObject()->GetComponent<ICombatant>();
  return combatant && combatant->IsAlive();
}

void MonsterLureZone::Lure(float radius, int layerMask) {
  active_ = true;
  // The buffer bounds colliders, not monsters: one monster with three colliders in the sphere
  // takes three of the ten places.
  std::array<engine::Collider*, kMaxLured> found{};
  const int count = engine::Physics::OverlapSphereNonAlloc(transform()->position() + engine::Vector3::up() * kCentreLift,
                                                           radius, found, layerMask);
  for (int i = 0; i < count; ++i) {
    engine::Collider* collider = found[static_cast<size_t>(i)];
    if (!collider) continue;
    engine::GameObject* object = collider->gameObject();
    if (!IsLivingCombatant(object)) continue;
    ChasingMonster* monster = object->GetComponent<ChasingMonster>();
    if (!monster) {
      engine::Debug::LogError("MonsterLureZone.Lure on '" + name() + "': '" + object->name() +
                              "' is a living combatant without a ChasingMonster; it is not lured");
      continue;
    }
    if (monster->isDead()) continue;
    // A monster with several colliders in the sphere is lured once.
    if (std::find(lured_.begin(), lured_.end(), monster) != lured_.end()) continue;
    monster->targetLocked = true;
    monster->SetTarget(transform());
    lured_.emplace_back(monster);
  }
}

void MonsterLureZone::Release() {
  for (const engine::Ref<ChasingMonster>& ref : lured_) {
    ChasingMonster* monster = ref.get();
    // A monster destroyed since it was lured gives null here.
    if (!monster) continue;
    // Unlocked first, so OnTargetNotInReach already finds targetLocked false.
    monster->targetLocked = false;
    monster->OnTargetNotInReach(nullptr);
  }
  lured_.clear();
}

}  // namespace game
