/*
 * A scan fills one buffer with the colliders around a transform, orders them by distance once,
 * then tests them one at a time as the caller asks. GetVisibleTargets does the gathering and hands
 * back a walk that holds only pointers and an index into the detector's buffer. Each Next call
 * runs the sight tests with the range in force at that moment, so a SetRange between calls affects
 * the targets still to come. FindVisibleTarget is the same walk stopped at its first answer.
 */
#include "characters/combat/TargetDetector.h"

#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "characters/ICombatant.h"
#include "core/GameServices.h"
#include "core/TargetRegistryService.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"

namespace game {

// The current radius and angle are not archived; Awake copies them from the authored values.
void TargetDetector::Serialize(engine::Archive& a) {
  a("eyeHeight", eyeHeight);
  a("ScanIntervalTime", ScanIntervalTime);
  a("DetectionRadius", DetectionRadius);
  a("DetectionAngle", DetectionAngle);
  a("ViewBlockerLayerMask", ViewBlockerLayerMask.value);
}

namespace {

// The registry behind the service slot. Every scan asks, and the cast from the service's virtual
// base is slow: the answer is kept per dynamic type of the service (its offset is fixed by the type).
TargetRegistryService* Registry() {
  IGameService* service = GameServices::Get(GameServiceId::TargetRegistry);
  if (!service) return nullptr;
  static thread_local const std::type_info* type = nullptr;
  static thread_local std::ptrdiff_t offset = 0;
  static thread_local bool isRegistry = false;
  const std::type_info& t = typeid(*service);
  // Types are compared by value, since one type may have several type_info objects. A failed cast
  // is remembered too, so a service of another type costs one dynamic_cast per thread, not one per
  // scan.
  if (!type || *type != t) {
    auto* registry = dynamic_cast<TargetRegistryService*>(service);
    type = &t;
    isRegistry = registry != nullptr;
    // A static_cast cannot go down from a virtual base, so the byte distance is kept and added to
    // later services of the same type.
    offset = registry ? reinterpret_cast<char*>(registry) - reinterpret_cast<char*>(service) : 0;
    return registry;
  }
  return isRegistry ? reinterpret_cast<TargetRegistryService*>(reinterpret_cast<char*>(service) + offset) : nullptr;
}

}  // namespace

bool TargetDetector::IsAliveTarget(engine::GameObject* object) {
  TargetRegistryService* registry = Registry();
  if (!registry) {
    engine::Debug::LogError("TargetDetector.IsAliveTarget: no TargetRegistryService service");
    return false;
  }
  ICombatant* combatant = registry->Find(object);
  return combatant && combatant->IsAlive();
}

int TargetDetector::Collect(engine::Transform* from, int layerMask) {
  const engine::Vector3 origin = from->position();
  const engine::Vector3 centre = origin + engine::Vector3::up() * eyeHeight;
  const int found = engine::Physics::OverlapSphereNonAlloc(centre, currentRadius_, buffer_, layerMask);
  // Drop empty entries, then a stable insertion sort by transform distance (ten at most).
  int count = 0;
  for (int i = 0; i < found; ++i) {
    engine::Collider* c = buffer_[static_cast<size_t>(i)];
    if (!c) continue;
    const float d = engine::Vector3::Distance(c->transform()->position(), origin);
    // Packing happens in place: count never exceeds the entries read, so no unread slot is
    // overwritten. With null, A at 4 and B at 2, A lands in slot 0, then B moves it to slot 1 and
    // takes slot 0. The strict comparison keeps equal distances in the order found.
    int j = count++;
    while (j > 0 && distance_[static_cast<size_t>(j - 1)] > d) {
      buffer_[static_cast<size_t>(j)] = buffer_[static_cast<size_t>(j - 1)];
      distance_[static_cast<size_t>(j)] = distance_[static_cast<size_t>(j - 1)];
      --j;
    }
    buffer_[static_cast<size_t>(j)] = c;
    distance_[static_cast<size_t>(j)] = d;
  }
  return count;
}

// Tests run from lookup and arithmetic to raycasts, so a dead, distant or off-cone target costs no
// ray.
bool TargetDetector::IsVisible(engine::Transform* from, engine::Collider* collider) const {
  engine::GameObject* object = collider->gameObject();
  if (!IsAliveTarget(object)) return false;
  const engine::Vector3 origin = from->position();
  const engine::Vector3 centre = origin + engine::Vector3::up() * eyeHeight;
  const engine::Vector3 p = collider->transform()->position();
  const engine::Vector3 d = p - centre;
  // Height is ignored in the range test.
  if (d.x * d.x + d.z * d.z > currentRadius_ * currentRadius_) return false;
  const engine::Vector3 flat = engine::Vector3(d.x, 0.f, d.z).normalized();
  // A full circle sees straight behind too (the dot product is exactly -1 there).
  if (currentAngle_ < 360.f &&
      !(engine::Vector3::Dot(flat, from->forward()) > std::cos(currentAngle_ * 0.5f * engine::Mathf::Deg2Rad)))
    return false;
  const int blockers = ViewBlockerLayerMask.value;
  constexpr auto ignore = engine::QueryTriggerInteraction::Ignore;
  // This ray runs the full radius, past the target. A wall behind the target can therefore stop
  // it, which is not yet a refusal: the second ray decides.
  if (!engine::Physics::Raycast(origin, flat, currentRadius_, blockers, ignore)) return true;
  const engine::Vector3 raised = p + engine::Vector3(0.f, kRaisedRayHeight, 0.f) - centre;
  return !engine::Physics::Raycast(origin, raised.normalized(), raised.magnitude(), blockers, ignore);
}

engine::GameObject* TargetDetector::VisibleTargets::Next() {
  current_ = nullptr;
  while (detector_ && index_ < count_) {
    engine::Collider* c = detector_->buffer_[static_cast<size_t>(index_++)];
    // Time may pass between the scan and this call, so the collider is checked before anything is
    // read from it. The index has already moved on, so a rejected entry is not tested again.
    if (engine::IsAlive(c) && detector_->IsVisible(from_, c)) {
      current_ = c->gameObject();
      break;
    }
  }
  return current_;
}

TargetDetector::VisibleTargets TargetDetector::GetVisibleTargets(TargetDetector* detector, engine::Transform* from,
                                                                 int layerMask) {
  VisibleTargets walk;
  if (!detector || !from) return walk;
  walk.detector_ = detector;
  walk.from_ = from;
  walk.count_ = detector->Collect(from, layerMask);
  return walk;
}

// This refills the buffer, so it ends the use of any walk still open on the same detector.
engine::GameObject* TargetDetector::FindVisibleTarget(engine::Transform* from, int layerMask) {
  return GetVisibleTargets(this, from, layerMask).Next();
}

}  // namespace game
