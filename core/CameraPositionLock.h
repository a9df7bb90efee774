#pragma once
// Virtual-camera extension that pins the camera's height and depth after the Body stage; x stays free.
#include "engine/cinemachine/CinemachineExtension.h"

namespace game {

class CameraPositionLock : public engine::CinemachineExtension {
 public:
  void PostPipelineStageCallback(engine::CinemachineVirtualCamera* vcam, engine::CinemachineCore::Stage stage,
                                 engine::CameraState& state, float deltaTime) override;
  void Serialize(engine::Archive& a) override;

  bool lockZ = true;
  bool lockY = true;
  float lockedZ = -17.0f;
  float lockedY = 26.0f;
};

}  // namespace game
