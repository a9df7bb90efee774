#pragma once
// A component on a virtual camera's object that may change the camera state after each stage of the
// pipeline. Enabled extensions are called in their order on the object, once per stage per frame.
#include "engine/cinemachine/CameraState.h"
#include "engine/cinemachine/CinemachineCore.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class CinemachineVirtualCamera;

class CinemachineExtension : public MonoBehaviour {
 public:
  // Called after `stage` ran; `state` is the state being built for this frame.
  virtual void PostPipelineStageCallback(CinemachineVirtualCamera* vcam, CinemachineCore::Stage stage,
                                         CameraState& state, float deltaTime) = 0;
  // The virtual camera this extension belongs to (on the same object), or null.
  CinemachineVirtualCamera* VirtualCamera() const;
};

}  // namespace engine
