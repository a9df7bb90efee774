#pragma once
// Occluder fading towards the player: every frame (after the camera moved, in LateUpdate) one pass of
// CameraOcclusionFader with the object of the level's player (PlayerInstance, which PlayerController fills) as the
// target. While there is no player the pass is skipped, quietly: a level may have none yet.
#include "engine/core/TypeRegistry.h"
#include "input_camera/CameraOcclusionFader.h"

namespace game {

class PlayerOcclusionFader : public CameraOcclusionFader {
 public:
  void LateUpdate() override;
};

}  // namespace game
