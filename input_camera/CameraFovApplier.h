#pragma once
// Writes the settings' field of view for one orientation into a virtual camera's lens.
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/core/Ref.h"
#include "input_camera/ICameraSettings.h"

namespace game {

class CameraFovApplier {
 public:
  // Lens limits of the camera: values outside are refused.
  static constexpr float kMinFieldOfView = 1.f;
  static constexpr float kMaxFieldOfView = 179.f;

  CameraFovApplier(const ICameraSettings* settings, engine::CinemachineVirtualCamera* virtualCamera, bool portrait);

  // A value of exactly 0 leaves the lens as authored; a missing camera or settings, or a value
  // outside the lens limits, is logged and changes nothing. True when the lens was written.
  bool Apply();

  bool portrait() const { return portrait_; }

 private:
  const ICameraSettings* settings_;
  engine::Ref<engine::Object> settingsObject_;  // the settings' engine object, when they are one
  bool settingsIsObject_ = false;
  engine::Ref<engine::CinemachineVirtualCamera> virtualCamera_;
  bool portrait_;
};

}  // namespace game
