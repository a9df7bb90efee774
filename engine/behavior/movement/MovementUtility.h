#pragma once
// The movement pack's line-of-sight tests and their shared sight cache. A target is in sight of an
// agent when it lies within the view distance and inside the field of view around the agent's
// forward direction, and a ray from the agent's eye to the target's aim point reaches the target
// (its first hit is the target or one of its children, or nothing stands in the way).
#include <span>

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

namespace behavior {

struct SightSettings {
  Vector3 offset{};        // the agent's eye, relative to its pivot (in the agent's space)
  float fieldOfViewAngle = 90.f;  // degrees, the whole cone
  float viewDistance = 1000.f;
  Vector3 targetOffset{};  // the aim point, relative to the target's pivot (world axes)
  int ignoreLayerMask = 0; // layers the ray passes through
  bool useTargetBone = false;
  int targetBone = 0;      // a HumanBodyBones id
  bool drawDebugRay = false;
};

class MovementUtility {
 public:
  // The target when it is in sight (its angle from the agent's forward direction in `angle`), else null.
  static GameObject* WithinSight(const Transform& agent, const SightSettings& s, GameObject* target, float& angle);
  // The overlap form: the colliders of objectLayerMask within the view distance, at most
  // buffer.size() of them (the engine's order), each tested as above; the object in sight with
  // the smallest angle (the first of equal ones), or null. The agent's own objects are left out.
  static GameObject* WithinSight(const Transform& agent, const SightSettings& s, int objectLayerMask,
                                 std::span<Collider*> buffer, float& angle);

  // The aim transform of a target: with useTargetBone, its bone of that id (a child transform named
  // after the bone), found once and kept in the shared cache; else, or without such a bone, the
  // target's own transform.
  static Transform* AimTransform(GameObject* target, bool useTargetBone, int bone);
  // Empties the shared sight cache (trees do this when their behaviour completes).
  static void ClearCache();
  static int cachedEntries();
};

}  // namespace behavior
}  // namespace engine
