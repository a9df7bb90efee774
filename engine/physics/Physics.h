#pragma once
// The physics area: global settings and scene queries. Including this header gives every
// physics type (colliders, Rigidbody, Collision, RaycastHit, Ray).
//
// Queries see the current transforms, including colliders added or moved this frame. Shapes are
// exact: a ray or cast reports the first surface it reaches; touching counts as overlapping.
// A ray that starts inside a collider does not hit that collider. Not thread-safe: main thread.
#include <span>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Whether a query sees trigger colliders: UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer() { return 1 << 2; }
  // Every layer but "Ignore Raycast": the default of rays, casts and checks.
  static constexpr int DefaultRaycastLayers() { return ~IgnoreRaycastLayer(); }
  // The default of the overlap queries.
  static constexpr int AllLayers() { return ~0; }

  // Settings (back to their defaults when the world is reset).
  static Vector3 gravity();  // (0, -9.81, 0)
  static void set_gravity(const Vector3& g);
  static bool queriesHitTriggers();  // true
  static void set_queriesHitTriggers(bool v);
  // Approach speeds below this do not bounce (2 m/s).
  static float bounceThreshold();
  static void set_bounceThreshold(float v);
  // The layer collision matrix: ignored pairs make no contacts and no trigger messages.
  // Layers outside 0..31 are reported and change nothing.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Reads the project's collision rules from a file under the assets folder (layer names from the
  // layer table); a layer listed with collidesOnlyWith stops colliding with every other layer:
  //   {"layerCollisions": [{"layer": "Pickup", "collidesOnlyWith": ["Player"]}]}
  // A missing or malformed file or an unknown layer name is logged as an error and changes nothing
  // (false).
  static bool LoadLayerCollisions(const std::string& relativePath = "physics.json");

  // Rays: the nearest hit within maxDistance. A zero direction or a negative distance hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers(),
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers(),
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Every collider on the ray, nearest first (ties by creation order). Sorted, unlike the
  // engine's, so that callers may take the first hit as the nearest.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // The nearest results.size() hits of RaycastAll, in its order; returns how many were written.
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers(),
                             QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
                             QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // A ray from start to end; a zero-length line hits nothing.
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers(),
                       QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo,
                       int layerMask = DefaultRaycastLayers(),
                       QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // Shape casts: the first collider the moving shape touches. Colliders it touches at the start
  // are skipped (the *All form lists them with distance 0, point zero and the normal against the
  // direction). hitInfo.distance is how far the shape travelled.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers(),
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers(),
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const Ray& ray, float radius, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // A capsule between the centres of its two end spheres.
  static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers(),
                          QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                          int layerMask = DefaultRaycastLayers(),
                          QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // Overlaps: every collider touching or inside the shape, in creation order. A negative size
  // finds nothing.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& position, float radius, int layerMask = AllLayers(),
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // Writes the first results.size() colliders of OverlapSphere and returns how many; the
  // entries after them are set to null.
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers(),
                                   QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = Quaternion::identity(),
      int layerMask = AllLayers(), QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapCapsule(
      const Vector3& point0, const Vector3& point1, float radius, int layerMask = AllLayers(),
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers(),
                          QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
