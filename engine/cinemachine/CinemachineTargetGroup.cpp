/*
 * Maintains a weighted list of transforms and reduces it to one point. Entries whose target is
 * gone stay listed, but IsEmpty and Center skip them.
 */
#include "engine/cinemachine/CinemachineTargetGroup.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace engine {

void CinemachineTargetGroup::AddMember(Transform* t, float weight, float radius) {
  if (!IsAlive(t)) {
    Debug::LogError("CinemachineTargetGroup.AddMember: the target is null");
    return;
  }
  // Updating in place keeps a transform added twice from counting double in the centre.
  if (const int i = FindMember(t); i >= 0) {
    m_Targets[static_cast<size_t>(i)].weight = weight;
    m_Targets[static_cast<size_t>(i)].radius = radius;
    return;
  }
  m_Targets.push_back(Target{Ref<Transform>(t), weight, radius});
}

void CinemachineTargetGroup::RemoveMember(Transform* t) {
  const int i = FindMember(t);
  if (i >= 0) m_Targets.erase(m_Targets.begin() + i);
}

int CinemachineTargetGroup::FindMember(Transform* t) const {
  if (!t) return -1;
  for (size_t i = 0; i < m_Targets.size(); ++i)
    if (m_Targets[i].target.get() == t) return static_cast<int>(i);
  return -1;
}

bool CinemachineTargetGroup::IsEmpty() const {
  for (const Target& e : m_Targets)
    if (e.target && e.weight > 0.0001f) return false;
  return true;
}

Vector3 CinemachineTargetGroup::Center() const {
  Vector3 sum = Vector3::zero();
  float total = 0.f;
  for (const Target& e : m_Targets) {
    // Uses the same threshold as IsEmpty; the negated comparison also rejects a NaN weight.
    if (!e.target || !(e.weight > 0.0001f)) continue;
    sum = sum + e.target->position() * e.weight;
    total += e.weight;
  }
  if (total <= 0.f) return transform() ? transform()->position() : Vector3::zero();
  // Weights 1 and 3 at x 0 and 4 give 12 / 4 = 3.
  return sum / total;
}

}  // namespace engine
