/*
 * Filters trigger contacts and reports the remaining ones with a contact point. OnTriggerEnter
 * drops objects on its own layer, asks IsTargetLayer about the owner's mask, gets a point from
 * ClosestPointOn and then calls the listener. Awake has to find the owner first, since without one
 * no contact counts as a target.
 */
#include "characters/combat/MeleeHitZone.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace game {

void MeleeHitZone::Awake() {
  owner_ = GetComponentInParent<IShotAttack>();
  hitCollider_ = GetComponent<engine::Collider>();
}

void MeleeHitZone::DisableCollider() {
  if (engine::Collider* c = hitCollider_.get()) c->set_enabled(false);
  else engine::Debug::LogError("MeleeHitZone on '" + name() + "': no collider to switch off");
}

engine::Vector3 MeleeHitZone::ClosestPointOn(engine::GameObject* other) const {
  engine::Collider* c = other ? other->GetComponent<engine::Collider>() : nullptr;
  if (!c) {
    engine::Debug::LogError("MeleeHitZone on '" + name() + "': the touched object has no collider");
    return engine::Vector3{};
  }
  return c->ClosestPointOnBounds(transform()->position());
}

bool MeleeHitZone::IsTargetLayer(engine::GameObject* other) const {
  IShotAttack* owner = owner_.get();
  if (!owner) {
    engine::Debug::LogError("MeleeHitZone on '" + name() + "': no IShotAttack owner among its parents");
    return false;
  }
  if (!other) return false;
  const int layer = other->layer();
  // The range check comes before the shift, which is undefined for a negative count or one of 32
  // and more; the unsigned types let layer 31 work as well.
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(owner->TargetMask()) & (1u << layer)) != 0;
}

void MeleeHitZone::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* otherObject = other ? other->gameObject() : nullptr;
  if (!otherObject) return;
  if (otherObject->layer() == gameObject()->layer()) return;
  if (!IsTargetLayer(otherObject)) return;
  const engine::Vector3 point = ClosestPointOn(otherObject);
  // Zero is how ClosestPointOn answers for an object without a collider, so it is not reported as
  // a hit.
  if (point == engine::Vector3{}) return;
  // The lock keeps the behaviour alive until its handler returns.
  if (std::shared_ptr<IHitDetectionListener> behaviour = attackBehaviour_.lock())
    behaviour->OnHitDetected(otherObject, point);
}

}  // namespace game
