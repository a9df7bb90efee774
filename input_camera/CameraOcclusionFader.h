#pragma once
// The camera side of occluder fading: a ray from this object to a target finds the colliders between
// them on the occluder layers; the faders of new occluders fade, those no longer in the way return.
// An unchanged view (same hits, same faders) changes nothing. Disabling the component restores every
// occluder it faded.
#include <string_view>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace game {

class OccluderMaterialFader;

class CameraOcclusionFader : public engine::MonoBehaviour {
 public:
  // The layers of the ray.
  static constexpr std::string_view kWallLayer = "Wall";
  static constexpr std::string_view kObstacleLayer = "Obstacle";

  // One pass towards the target (a null target is logged and changes nothing).
  void UpdateOccluders(engine::GameObject* target);
  // The hits of the ray from here to the target, nearest first.
  std::vector<engine::RaycastHit> RaycastOccluders(engine::GameObject* target) const;
  // Every current occluder that still exists returns; the current set is emptied.
  void RestoreAll();

  void OnDisable() override;

  // The faders last found on the ray, one entry per hit (null for hits without a fader).
  const std::vector<engine::Ref<OccluderMaterialFader>>& currentOccluders() const { return current_; }

 private:
  static bool Contains(const std::vector<engine::Ref<OccluderMaterialFader>>& list, OccluderMaterialFader* fader);
  static OccluderMaterialFader* FaderOf(const engine::RaycastHit& hit);

  std::vector<engine::Ref<OccluderMaterialFader>> current_;
};

}  // namespace game
