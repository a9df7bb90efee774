/*
 * Keeps the set of faded occluders in step with what stands between this object and a target. Each
 * UpdateOccluders call casts a ray, turns its hits into faders and compares them with current_,
 * the result of the last rebuild. Faders get a call only when they enter or leave that set.
 * Nothing here runs per frame by itself; the caller decides when to update.
 */
#include "input_camera/CameraOcclusionFader.h"

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "input_camera/OccluderMaterialFader.h"

namespace game {

std::vector<engine::RaycastHit> CameraOcclusionFader::RaycastOccluders(engine::GameObject* target) const {
  if (!engine::IsAlive(target)) return {};
  const engine::Vector3 origin = transform()->position();
  const engine::Vector3 destination = target->transform()->position();
  const engine::Vector3 direction = destination - origin;
  // The ray ends at the target's position, so colliders lying wholly beyond it are not reported.
  const float maxDistance = engine::Vector3::Distance(destination, origin);
  const int mask = engine::LayerMask::GetMask(kWallLayer, kObstacleLayer);
  return engine::Physics::RaycastAll(origin, direction, maxDistance, mask);
}

OccluderMaterialFader* CameraOcclusionFader::FaderOf(const engine::RaycastHit& hit) {
  engine::Collider* collider = hit.collider();
  return collider ? collider->GetComponent<OccluderMaterialFader>() : nullptr;
}

bool CameraOcclusionFader::Contains(const std::vector<engine::Ref<OccluderMaterialFader>>& list,
                                    OccluderMaterialFader* fader) {
  for (const engine::Ref<OccluderMaterialFader>& entry : list)
    if (entry.get() == fader) return true;
  return false;
}

void CameraOcclusionFader::UpdateOccluders(engine::GameObject* target) {
  // Without this check a dead target would yield no hits, and the branch below would restore every
  // occluder.
  if (!engine::IsAlive(target)) {
    engine::Debug::LogError("CameraOcclusionFader.UpdateOccluders: there is no target");
    return;
  }
  const std::vector<engine::RaycastHit> hits = RaycastOccluders(target);
  if (hits.empty()) {
    RestoreAll();
    return;
  }

  // Order does not matter: with A, B stored and hits on B, A, the pass ends here. A hit without a
  // fader is looked up as null and matches a stored null entry.
  if (hits.size() == current_.size()) {
    bool unchanged = true;
    for (const engine::RaycastHit& hit : hits) {
      if (!Contains(current_, FaderOf(hit))) {
        unchanged = false;
        break;
      }
    }
    if (unchanged) return;
  }

  std::vector<engine::Ref<OccluderMaterialFader>> next;
  next.reserve(hits.size());
  for (const engine::RaycastHit& hit : hits) next.emplace_back(FaderOf(hit));

  // Faders in both sets are left alone. With A, B stored and B, C hit, common holds B, so C fades,
  // A returns and B gets no call.
  std::vector<engine::Ref<OccluderMaterialFader>> common;
  if (!current_.empty())
    for (const engine::Ref<OccluderMaterialFader>& f : next)
      if (Contains(current_, f.get()) && !Contains(common, f.get())) common.push_back(f);

  for (const engine::Ref<OccluderMaterialFader>& f : next)
    if (f && !Contains(common, f.get())) f->SetFaded(true);
  for (const engine::Ref<OccluderMaterialFader>& f : current_)
    if (f && !Contains(common, f.get())) f->SetFaded(false);
  current_ = std::move(next);
}

void CameraOcclusionFader::RestoreAll() {
  const std::vector<engine::Ref<OccluderMaterialFader>> previous = std::move(current_);
  current_.clear();
  for (const engine::Ref<OccluderMaterialFader>& f : previous)
    if (f) f->SetFaded(false);
}

void CameraOcclusionFader::OnDisable() { RestoreAll(); }

}  // namespace game
