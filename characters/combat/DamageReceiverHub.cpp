/*
 * Relays a hit on one object to receivers collected from another. Awake resolves the target once
 * and fills two reference lists, which OnHit then walks in delivery order, so Awake has to run
 * before hits arrive.
 */
#include "characters/combat/DamageReceiverHub.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void DamageReceiverHub::Serialize(engine::Archive& a) { a("target", target); }

void DamageReceiverHub::Awake() {
  hitReceivers_.clear();
  damageReceivers_.clear();
  engine::GameObject* t = target.get();
  // Tells a missing target, which is logged at each hit, from a target without receivers, which is
  // silent.
  bound_ = t != nullptr;
  if (!t) {
    engine::Debug::LogError("DamageReceiverHub on '" + name() + "': no target object");
    return;
  }
  for (IHitReceiver* r : t->GetComponents<IHitReceiver>())
    if (r != static_cast<IHitReceiver*>(this)) hitReceivers_.emplace_back(r);  // a hub never feeds itself
  for (IDamageReceiver* r : t->GetComponents<IDamageReceiver>()) damageReceivers_.emplace_back(r);
}

void DamageReceiverHub::OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) {
  if (!bound_) {
    engine::Debug::LogError("DamageReceiverHub on '" + name() + "': no target object");
    return;
  }
  // References are resolved at each hit, and one that yields null is skipped.
  for (const auto& ref : hitReceivers_)
    if (IHitReceiver* r = ref.get()) r->OnHit(source, hit, point);
  for (const auto& ref : damageReceivers_)
    if (IDamageReceiver* r = ref.get()) r->OnDamaged(source, hit);
}

}  // namespace game
