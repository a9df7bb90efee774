#pragma once
// A stage component of a virtual camera's pipeline; it lives on the virtual camera's object and
// changes the camera state in its stage, once per frame.
#include "engine/cinemachine/CameraState.h"
#include "engine/cinemachine/CinemachineCore.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class CinemachineVirtualCamera;

class CinemachineComponentBase : public MonoBehaviour {
 public:
  virtual CinemachineCore::Stage Stage() const = 0;
  // Applies this stage to the state being built for the frame.
  virtual void MutateCameraState(CameraState& state, float deltaTime) = 0;
  // The virtual camera on the same object, or null.
  CinemachineVirtualCamera* VirtualCamera() const;
};

}  // namespace engine
