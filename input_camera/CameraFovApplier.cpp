/*
 * Checks one field of view and writes it to the lens. The constructor only stores its inputs;
 * Apply reads the settings each time it is called.
 */
#include "input_camera/CameraFovApplier.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace game {

CameraFovApplier::CameraFovApplier(const ICameraSettings* settings, engine::CinemachineVirtualCamera* virtualCamera,
                                   bool portrait)
    : settings_(settings), virtualCamera_(virtualCamera), portrait_(portrait) {
  // The interface pointer cannot show that an asset was destroyed, so settings that are engine
  // objects are also held through a Ref, which Apply tests.
  if (auto* o = dynamic_cast<const engine::Object*>(settings)) {
    settingsObject_ = const_cast<engine::Object*>(o);
    settingsIsObject_ = true;
  }
}

bool CameraFovApplier::Apply() {
  if (!settings_ || (settingsIsObject_ && !settingsObject_)) {
    engine::Debug::LogError("CameraFovApplier.Apply: NullReferenceException: no camera settings");
    return false;
  }
  const float fov = settings_->GetFieldOfView(portrait_);
  // Tested before the camera, so a zero returns false without logging even when the camera is
  // missing.
  if (fov == 0.f) return false;
  engine::CinemachineVirtualCamera* cam = virtualCamera_.get();
  if (!cam) {
    engine::Debug::LogError("CameraFovApplier.Apply: NullReferenceException: no virtual camera");
    return false;
  }
  // NaN would pass both range comparisons, hence the separate finite test.
  if (!std::isfinite(fov) || fov < kMinFieldOfView || fov > kMaxFieldOfView) {
    engine::Debug::LogError("CameraFovApplier.Apply: field of view " + std::to_string(fov) +
                            " is outside the lens limits; the lens is left as it is");
    return false;
  }
  cam->m_Lens.FieldOfView = fov;
  return true;
}

}  // namespace game
