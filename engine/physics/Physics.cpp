/*
 * Answers ray, sweep and overlap queries against the colliders and exposes the global physics
 * settings, which live in the single PhysicsWorld. The public overloads funnel into RayNearest,
 * RayAll, Cast or OverlapInto. Each of these rejects unusable arguments first, then syncs the
 * world, walks candidate proxies, filters them with Accept and runs the exact shape test. Result
 * lists are sorted by distance or instance ID, so their order does not depend on how the world is
 * walked. Some queries reuse static buffers, so they must not run concurrently or nest.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::PhysicsWorld;
using physics_detail::Proxy;
using physics_detail::Shape;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The world with every collider at its current pose.
PhysicsWorld& Synced() {
  PhysicsWorld& w = PhysicsWorld::Get();
  // Syncing on each query lets a collider moved earlier in the same frame be found where it is
  // now. Callers validate their arguments before coming here, so a rejected query does not pay for
  // it.
  w.Sync();
  return w;
}

bool Accept(const PhysicsWorld& w, const Proxy& p, int layerMask, QueryTriggerInteraction q) {
  const Collider* c = p.collider;
  // The cast to unsigned keeps the shift well defined for negative masks: -1 becomes 32 set bits
  // and accepts layers 0 to 31. The mask also goes to the world's walk, but this test decides for
  // each proxy.
  if (!((static_cast<uint32_t>(layerMask) >> p.layer) & 1u)) return false;
  if (!c->isTrigger_) return true;
  // Reached for triggers alone. An explicit Collide overrides the global flag, UseGlobal defers to
  // it, and any other value leaves triggers out.
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

RaycastHit MakeHit(const Proxy& p, float distance, const Vector3& point, const Vector3& normal) {
  RaycastHit h;
  h.collider_ = p.collider;
  h.distance_ = distance;
  h.point_ = point;
  h.normal_ = normal;
  return h;
}

// Strict ordering for std::sort, with the lower instance ID first among equal distances. Ties do
// occur: colliders touched at the start of a sweep all get distance 0. The collider is
// dereferenced without a check, so hits must be compared while their colliders are alive, as they
// are within a query.
bool ByDistance(const RaycastHit& a, const RaycastHit& b) {
  if (a.distance_ != b.distance_) return a.distance_ < b.distance_;
  return a.collider_.getUnchecked()->GetInstanceID() < b.collider_.getUnchecked()->GetInstanceID();
}

// A usable ray: finite origin, non-zero direction (normalised into dir), distance >= 0.
bool RayArgs(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir) {
  // NaN needs its own test because maxDistance < 0 is false for it. Infinity passes and means an
  // unlimited ray.
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.f) return false;
  const float len = direction.magnitude();
  // Written as a negated comparison so that a NaN length fails too. The threshold also keeps the
  // division below away from zero.
  if (!(len > 1e-12f)) return false;
  dir = direction / len;
  return true;
}

bool RayNearest(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                QueryTriggerInteraction q, RaycastHit* out) {
  Vector3 dir;
  if (!RayArgs(origin, direction, maxDistance, dir)) return false;
  PhysicsWorld& w = Synced();
  // The search limit shrinks as hits are found: with maxDistance 10 and surfaces at 7 and then 4,
  // best goes 10, 7, 4, and RayShape is no longer asked about anything farther.
  float best = maxDistance;
  const Proxy* found = nullptr;
  Vector3 foundNormal;
  w.ForEachOnRay(origin, dir, maxDistance, best, [&](const Proxy& p) {
    if (!Accept(w, p, mask, q)) return;
    float t;
    Vector3 n;
    if (!physics_detail::RayShape(p.shape, origin, dir, best, t, n)) return;
    // At equal distance the proxy with the lower id wins, which keeps the answer independent of
    // visiting order.
    if (found && (t > best || (t == best && p.id > found->id))) return;
    best = t;
    // The address is read again after the walk, so proxies must stay in place until MakeHit has
    // copied what it needs.
    found = &p;
    foundNormal = n;
  }, static_cast<uint32_t>(mask));
  if (!found) return false;
  // The caller's hit is written on success alone; after a miss it keeps its old contents.
  if (out) *out = MakeHit(*found, best, origin + dir * best, foundNormal);
  return true;
}

void RayAll(const Vector3& origin, const Vector3& direction, float maxDistance, int mask, QueryTriggerInteraction q,
            std::vector<RaycastHit>& hits) {
  // Cleared before validation, so a reused buffer comes back empty, not with the previous query's
  // hits, when the ray is rejected.
  hits.clear();
  Vector3 dir;
  if (!RayArgs(origin, direction, maxDistance, dir)) return;
  PhysicsWorld& w = Synced();
  // Unlike in RayNearest the limit stays fixed, since a near hit must not hide the ones behind it.
  const float limit = maxDistance;
  w.ForEachOnRay(origin, dir, maxDistance, limit, [&](const Proxy& p) {
    if (!Accept(w, p, mask, q)) return;
    float t;
    Vector3 n;
    if (physics_detail::RayShape(p.shape, origin, dir, maxDistance, t, n))
      hits.push_back(MakeHit(p, t, origin + dir * t, n));
  }, static_cast<uint32_t>(mask));
  std::sort(hits.begin(), hits.end(), ByDistance);
}

std::vector<RaycastHit> RayAll(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                               QueryTriggerInteraction q) {
  std::vector<RaycastHit> hits;
  RayAll(origin, direction, maxDistance, mask, q, hits);
  return hits;
}

// Casts `moving` along direction; fills `nearest` (first hit) or `all` (every hit, sorted).
bool Cast(const Shape& moving, const Vector3& direction, float maxDistance, int mask, QueryTriggerInteraction q,
          RaycastHit* nearest, std::vector<RaycastHit>* all) {
  Vector3 dir;
  // A radius of 0 is allowed. RayArgs below checks the start point a, the direction and the
  // distance; the segment's other end b is covered just here.
  if (!std::isfinite(moving.radius) || moving.radius < 0.f || !Finite(moving.a) || !Finite(moving.b)) return false;
  if (!RayArgs(moving.a, direction, maxDistance, dir)) return false;
  PhysicsWorld& w = Synced();
  // With an infinite distance, dir * travel would be NaN on an axis where dir is 0, and the search
  // box would be useless. The world's reach replaces it for the box, while Sweep still receives
  // the caller's maxDistance.
  const float travel = std::isinf(maxDistance) ? w.ReachFrom(moving.centre()) : maxDistance;
  const Bounds start = moving.Aabb();
  // The box encloses the shape at both ends of its path. A sphere of radius 1 at the origin moving
  // 10 along +x gives x from min(-1, 9) = -1 to max(1, 11) = 11. On a diagonal path it covers more
  // than the sweep touches, and Sweep sorts that out.
  const Vector3 mn = Vector3::Min(start.min(), start.min() + dir * travel);
  const Vector3 mx = Vector3::Max(start.max(), start.max() + dir * travel);
  bool any = false;
  RaycastHit best;
  w.ForEachInBox(mn, mx, [&](const Proxy& p) {
    if (!Accept(w, p, mask, q)) return;
    physics_detail::SweepHit h;
    bool startOverlap = false;
    // A false result has two meanings, a miss or contact at the start, and startOverlap tells them
    // apart.
    if (physics_detail::Sweep(moving, dir, maxDistance, p.shape, h, startOverlap)) {
      RaycastHit hit = MakeHit(p, h.distance, h.point, h.normal);
      if (all) all->push_back(hit);
      // ByDistance also settles equal distances, so the single result is the same collider that
      // would come first among the swept hits in a list.
      if (!any || ByDistance(hit, best)) best = hit;
      any = true;
    } else if (startOverlap && all) {
      // Colliders touched at the start have no meaningful contact point, so they get distance 0, a
      // zero point and a normal against the motion. They go into the list alone: a single-hit cast
      // passes over them and may report something farther on, and they do not make the return
      // value true.
      all->push_back(MakeHit(p, 0.f, Vector3::zero(), -dir));
    }
  }, static_cast<uint32_t>(mask));
  // The list is not cleared here, so callers must pass an empty one.
  if (all) std::sort(all->begin(), all->end(), ByDistance);
  if (any && nearest) *nearest = best;
  return any;
}

void OverlapInto(const Shape& query, int mask, QueryTriggerInteraction q, std::vector<Collider*>& out) {
  // Emptied first, so invalid input reads as no overlaps even when the shared scratch buffer is
  // passed in.
  out.clear();
  // One check serves all shape kinds. Zero sizes are accepted; negative or non-finite ones yield
  // an empty result without a message.
  if (!std::isfinite(query.radius) || query.radius < 0.f || !Finite(query.a) || !Finite(query.b) ||
      !Finite(query.ext) || query.ext.x < 0.f || query.ext.y < 0.f || query.ext.z < 0.f)
    return;
  PhysicsWorld& w = Synced();
  const Bounds box = query.Aabb();
  w.ForEachInBox(
      box.min(), box.max(),
      [&](const Proxy& p) {
        if (Accept(w, p, mask, q) && physics_detail::Overlap(query, p.shape)) out.push_back(p.collider);
      },
      static_cast<uint32_t>(mask));
  // Overlaps have no distance to sort by, so instance ID gives a repeatable order. It also decides
  // which colliders survive when a caller's span is too short.
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

// Shared by OverlapSphereNonAlloc and CheckSphere so that repeated calls reuse its capacity. The
// contents last until the next such call, so the reference must not be kept.
std::vector<Collider*>& OverlapScratch() {
  static std::vector<Collider*> scratch;
  return scratch;
}

bool ValidLayer(int layer, const char* what) {
  // Callers use the number as an index into ignoreLayers and as a shift count on 32 bits, and
  // either would be undefined outside this range.
  if (layer >= 0 && layer < 32) return true;
  Debug::LogError(std::string("Physics.") + what + ": layer numbers must be between 0 and 31 (got " +
                  std::to_string(layer) + ").");
  return false;
}

}  // namespace

// --- settings ------------------------------------------------------------------

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity; }

void Physics::set_gravity(const Vector3& g) {
  if (!Finite(g)) {
    Debug::LogError("Physics.gravity must be finite; the value is ignored.");
    return;
  }
  PhysicsWorld::Get().gravity = g;
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool v) { PhysicsWorld::Get().queriesHitTriggers = v; }

float Physics::bounceThreshold() { return PhysicsWorld::Get().bounceThreshold; }

void Physics::set_bounceThreshold(float v) {
  // The negated comparison rejects NaN along with negative values; infinity satisfies it and needs
  // the second test.
  if (!(v >= 0.f) || std::isinf(v)) {
    Debug::LogError("Physics.bounceThreshold must be a finite number of 0 or more; the value is ignored.");
    return;
  }
  PhysicsWorld::Get().bounceThreshold = v;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
  PhysicsWorld& w = PhysicsWorld::Get();
  // The table is kept symmetric: for layers 3 and 5, row 3 changes bit 5 and row 5 changes bit 3.
  // GetIgnoreLayerCollision reads one row and relies on this. When both layers are the same, the
  // two writes touch the same bit.
  const uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
  if (ignore) {
    w.ignoreLayers[layer1] |= b2;
    w.ignoreLayers[layer2] |= b1;
  } else {
    w.ignoreLayers[layer1] &= ~b2;
    w.ignoreLayers[layer2] &= ~b1;
  }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // An invalid layer is logged and reported as not ignored.
  if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision")) return false;
  return (PhysicsWorld::Get().ignoreLayers[layer1] >> layer2) & 1u;
}

bool Physics::LoadLayerCollisions(const std::string& relativePath) {
  const std::string where = "Physics: the collision rules '" + relativePath + "'";
  std::optional<std::string> text = AssetDatabase::ReadText(relativePath);
  if (!text) {
    Debug::LogError(where + " are missing");
    return false;
  }
  // The last argument turns parse exceptions off, so bad text yields a discarded value. The checks
  // below depend on their order, because indexing a const json object needs an existing key.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("layerCollisions") || !doc["layerCollisions"].is_array()) {
    Debug::LogError(where + " are malformed (expected {\"layerCollisions\": [...]})");
    return false;
  }
  // Every name is checked before anything changes.
  std::vector<std::pair<int, uint32_t>> rules;
  for (const nlohmann::json& entry : doc["layerCollisions"]) {
    const nlohmann::json* name = entry.is_object() && entry.contains("layer") ? &entry["layer"] : nullptr;
    const nlohmann::json* only = entry.is_object() && entry.contains("collidesOnlyWith") ? &entry["collidesOnlyWith"] : nullptr;
    if (!name || !name->is_string() || !only || !only->is_array()) {
      Debug::LogError(where + " hold an entry without a layer name and its collidesOnlyWith list");
      return false;
    }
    const int layer = LayerMask::NameToLayer(name->get<std::string>());
    if (layer < 0) {
      Debug::LogError(where + " name the unknown layer '" + name->get<std::string>() + "'");
      return false;
    }
    // One bit for each layer this one may still collide with. An empty list is valid and leaves 0,
    // which ignores collisions with all 32 layers, its own included.
    uint32_t keep = 0;
    for (const nlohmann::json& other : *only) {
      const int o = other.is_string() ? LayerMask::NameToLayer(other.get<std::string>()) : -1;
      if (o < 0) {
        Debug::LogError(where + " name an unknown layer in the list of '" + name->get<std::string>() + "'");
        return false;
      }
      keep |= 1u << o;
    }
    rules.emplace_back(layer, keep);
  }
  // Each rule rewrites all 32 pairs of its layer. If layer 8 lists just 9, keep is 0x200: pair 8-9
  // collides and the other 31 are ignored. Since pairs are symmetric, a later rule for 9 that
  // omits 8 turns 8-9 off again, so the order of entries matters. Pairs in which neither layer has
  // a rule keep their setting.
  for (const auto& [layer, keep] : rules)
    for (int other = 0; other < 32; ++other) IgnoreLayerCollision(layer, other, !((keep >> other) & 1u));
  return true;
}

// --- rays ----------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  return RayNearest(origin, direction, maxDistance, layerMask, q, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
  return RayNearest(origin, direction, maxDistance, layerMask, q, &hitInfo);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return RayNearest(ray.origin(), ray.direction(), maxDistance, layerMask, q, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  return RayNearest(ray.origin(), ray.direction(), maxDistance, layerMask, q, &hitInfo);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  return RayAll(origin, direction, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
  return RayAll(ray.origin(), ray.direction(), maxDistance, layerMask, q);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction q) {
  return RaycastNonAlloc(ray.origin(), ray.direction(), results, maxDistance, layerMask, q);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
  static std::vector<RaycastHit> hits;  // reused: main thread only, like every query
  RayAll(origin, direction, maxDistance, layerMask, q, hits);
  // The list is complete and sorted before it is cut, so a short span receives the nearest hits: 5
  // hits into 3 slots store the closest three and return 3. Slots past the returned count are left
  // untouched.
  const size_t n = std::min(hits.size(), results.size());
  std::copy(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), results.begin());
  return static_cast<int>(n);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction q) {
  const Vector3 d = end - start;
  const float len = d.magnitude();
  // RayNearest normalises d itself, so the length serves just as the distance limit. Coinciding
  // points, or a NaN length, count as no hit.
  return len > 0.f && RayNearest(start, d, len, layerMask, q, nullptr);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo, int layerMask,
                       QueryTriggerInteraction q) {
  const Vector3 d = end - start;
  const float len = d.magnitude();
  return len > 0.f && RayNearest(start, d, len, layerMask, q, &hitInfo);
}

// --- casts ---------------------------------------------------------------------

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return Cast(Shape::Sphere(origin, radius), direction, maxDistance, layerMask, q, &hitInfo, nullptr);
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return Cast(Shape::Sphere(ray.origin(), radius), ray.direction(), maxDistance, layerMask, q, nullptr, nullptr);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance, int layerMask,
                         QueryTriggerInteraction q) {
  return Cast(Shape::Sphere(ray.origin(), radius), ray.direction(), maxDistance, layerMask, q, &hitInfo, nullptr);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> hits;
  // The return value is dropped because it ignores colliders touched at the start, which are in
  // the list and sort to the front with distance 0.
  Cast(Shape::Sphere(origin, radius), direction, maxDistance, layerMask, q, nullptr, &hits);
  return hits;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                               QueryTriggerInteraction q) {
  return SphereCastAll(ray.origin(), radius, ray.direction(), maxDistance, layerMask, q);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          float maxDistance, int layerMask, QueryTriggerInteraction q) {
  // The two points are the ends of the inner segment, so the solid extends a further radius beyond
  // each.
  return Cast(Shape::Capsule(point1, point2, radius), direction, maxDistance, layerMask, q, nullptr, nullptr);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return Cast(Shape::Capsule(point1, point2, radius), direction, maxDistance, layerMask, q, &hitInfo, nullptr);
}

// --- overlaps ------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapInto(Shape::Sphere(position, radius), layerMask, q, out);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction q) {
  std::vector<Collider*>& found = OverlapScratch();
  OverlapInto(Shape::Sphere(position, radius), layerMask, q, found);
  const size_t n = std::min(found.size(), results.size());
  std::copy(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), results.begin());
  // Unused slots are nulled so that no stale pointers from an earlier call remain; RaycastNonAlloc
  // does not do this.
  std::fill(results.begin() + static_cast<std::ptrdiff_t>(n), results.end(), nullptr);
  return static_cast<int>(n);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask, QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  // Normalised because Shape expects box axes of unit length; a scaled quaternion could otherwise
  // distort the box.
  OverlapInto(Shape::Box(center, orientation.normalized(), halfExtents), layerMask, q, out);
  return out;
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask, QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapInto(Shape::Capsule(point0, point1, radius), layerMask, q, out);
  return out;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction q) {
  std::vector<Collider*>& found = OverlapScratch();
  // Gathers and sorts all matches even though one would settle the answer, so the cost is that of
  // a full overlap query, minus a fresh allocation once the scratch buffer has grown.
  OverlapInto(Shape::Sphere(position, radius), layerMask, q, found);
  return !found.empty();
}

}  // namespace engine
