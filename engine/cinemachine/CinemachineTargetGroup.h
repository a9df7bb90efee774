#pragma once
// A weighted list of transforms that a virtual camera frames as one subject.
// Scene fields: {"m_Targets": [{"target": {"ref": id}, "weight": 1, "radius": 0.5}]}.
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class CinemachineTargetGroup : public MonoBehaviour {
 public:
  struct Target {
    Ref<Transform> target;
    float weight = 1.f;
    float radius = 0.f;
    void Serialize(Archive& a) {
      a("target", target);
      a("weight", weight);
      a("radius", radius);
    }
  };

  std::vector<Target> m_Targets;

  // Appends an entry; a transform already listed only gets the new weight and radius. Null is refused.
  void AddMember(Transform* t, float weight, float radius);
  // Removes the entry of that transform; nothing happens when it is not listed.
  void RemoveMember(Transform* t);
  // Index of the entry of that transform, -1 when it is not listed (or null).
  int FindMember(Transform* t) const;
  // No live target with a positive weight.
  bool IsEmpty() const;
  // Weighted centre of the live targets with a positive weight; the group's own position when empty.
  Vector3 Center() const;

  void Serialize(Archive& a) override { a("m_Targets", m_Targets); }
};

}  // namespace engine
