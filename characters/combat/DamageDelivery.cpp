#include "characters/combat/DamageDelivery.h"

#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

void DeliverHit(engine::GameObject* source, engine::GameObject* target, const DamageInfo& hit,
                const engine::Vector3& point) {
  if (!engine::IsAlive(target)) return;
  // Both lists are taken before the first receiver runs: a reaction that adds or removes receivers
  // changes the next delivery, not this one.
  const std::vector<IHitReceiver*> hitReceivers = target->GetComponents<IHitReceiver>();
  const std::vector<IDamageReceiver*> damageReceivers = target->GetComponents<IDamageReceiver>();
  for (IHitReceiver* r : hitReceivers) r->OnHit(source, hit, point);
  for (IDamageReceiver* r : damageReceivers) r->OnDamaged(source, hit);
}

}  // namespace game
