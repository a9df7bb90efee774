/*
 * Decides whether a target can be seen, from cheap tests to the costly one: distance and angle
 * first, then a ray. The overlap form collects colliders around the agent and runs the
 * single-target form on each candidate. Both aim through AimTransform, whose bone lookups live in
 * one map shared by all callers until ClearCache empties it.
 */
#include "engine/behavior/movement/MovementUtility.h"

#include <unordered_map>

#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace engine::behavior {

namespace {

struct CacheKey {
  const GameObject* object;
  int bone;
  bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
  // Unequal keys may share a hash; the comparison of object and bone settles those.
  size_t operator()(const CacheKey& k) const { return std::hash<const void*>()(k.object) ^ (static_cast<size_t>(k.bone) << 1); }
};
struct CacheEntry {
  Ref<GameObject> object;  // the key's object may be gone and its address reused
  Ref<Transform> aim;
};
std::unordered_map<CacheKey, CacheEntry, CacheKeyHash>& Cache() {
  static std::unordered_map<CacheKey, CacheEntry, CacheKeyHash> c;
  return c;
}

// Depth first: a child's whole subtree is searched before its next sibling, and the starting
// transform's own name is not compared.
Transform* FindNamed(Transform* t, std::string_view name) {
  for (Transform* child : t->children()) {
    if (child->gameObject()->name() == name) return child;
    if (Transform* found = FindNamed(child, name)) return found;
  }
  return nullptr;
}

// A null on either side counts as no, so a hit without a collider is treated as an obstacle.
bool InHierarchyOf(const Transform* t, const Transform* root) { return t && root && t->IsChildOf(root); }

}  // namespace

Transform* MovementUtility::AimTransform(GameObject* target, bool useTargetBone, int bone) {
  if (!target) return nullptr;
  // A bone id without a name falls back to the target's own transform and makes no cache entry.
  if (!useTargetBone || HumanBoneName(bone).empty()) return target->transform();
  auto& cache = Cache();
  const CacheKey key{target, bone};
  auto it = cache.find(key);
  // The stored reference must still lead to this target; otherwise the entry belongs to an earlier
  // object at the same address and is replaced.
  if (it == cache.end() || it->second.object.get() != target) {
    Transform* found = FindNamed(target->transform(), HumanBoneName(bone));
    // A bone that was not found is stored as well, so the hierarchy is not walked again on each
    // test.
    it = cache.insert_or_assign(key, CacheEntry{Ref<GameObject>(target), Ref<Transform>(found)}).first;
  }
  Transform* aim = it->second.aim.get();
  return aim ? aim : target->transform();
}

// Entries of other trees go too; their next lookup finds the bones again.
void MovementUtility::ClearCache() { Cache().clear(); }
int MovementUtility::cachedEntries() { return static_cast<int>(Cache().size()); }

GameObject* MovementUtility::WithinSight(const Transform& agent, const SightSettings& s, GameObject* target,
                                         float& angle) {
  angle = 0.f;
  if (!target) return nullptr;
  Transform* aim = AimTransform(target, s.useTargetBone, s.targetBone);
  const Vector3 eye = agent.TransformPoint(s.offset);
  const Vector3 toTarget = aim->position() + s.targetOffset - eye;
  const float distance = toTarget.magnitude();
  // Set before the tests below, so the caller may get a nonzero angle together with a null result.
  angle = distance > 0.f ? Vector3::Angle(agent.forward(), toTarget) : 0.f;
  // A field of view of 90 accepts angles below 45 and rejects 45 itself, while a target at exactly
  // the view distance still passes.
  if (distance > s.viewDistance || angle >= s.fieldOfViewAngle * 0.5f) return nullptr;
  if (distance <= 0.f) return target;
  RaycastHit hit;
  // The ray ends at the aim point, so objects behind the target cannot block it. The inverted mask
  // leaves the ignored layers out.
  if (!Physics::Raycast(eye, toTarget, hit, distance, ~s.ignoreLayerMask, QueryTriggerInteraction::Ignore))
    return target;  // nothing in the way
  const Transform* hitTransform = hit.collider() ? hit.collider()->transform() : nullptr;
  return InHierarchyOf(hitTransform, target->transform()) ? target : nullptr;
}

GameObject* MovementUtility::WithinSight(const Transform& agent, const SightSettings& s, int objectLayerMask,
                                         std::span<Collider*> buffer, float& angle) {
  angle = 0.f;
  // The sphere is centred on the agent's pivot, while the test below measures from the eye, so a
  // collider found here can still be too far.
  const int count = Physics::OverlapSphereNonAlloc(agent.position(), s.viewDistance, buffer, objectLayerMask,
                                                   QueryTriggerInteraction::Ignore);
  GameObject* best = nullptr;
  float bestAngle = 0.f;
  for (int i = 0; i < count; ++i) {
    Collider* c = buffer[static_cast<size_t>(i)];
    GameObject* candidate = c ? c->gameObject() : nullptr;
    // The agent's own colliders lie inside the sphere as well and must not be reported as seen.
    if (!candidate || InHierarchyOf(candidate->transform(), &agent)) continue;
    float a = 0.f;
    GameObject* seen = WithinSight(agent, s, candidate, a);
    // An object with several colliders is tested once for each; the repeats have the same angle
    // and change nothing.
    if (seen && (!best || a < bestAngle)) {
      best = seen;
      bestAngle = a;
    }
  }
  angle = bestAngle;
  return best;
}

}  // namespace engine::behavior
