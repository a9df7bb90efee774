/*
 * Adds the Depth flag to the mode of the object's Camera once, at Start; without a Camera it logs
 * an error and changes nothing.
 */
#include "audio_fx/CameraDepthTextureEnabler.h"

#include "engine/core/Debug.h"
#include "engine/render/Camera.h"

namespace game {

void CameraDepthTextureEnabler::Start() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Debug::LogError("CameraDepthTextureEnabler: '" + name() + "' has no Camera");
    return;
  }
  camera->set_depthTextureMode(camera->depthTextureMode() | engine::DepthTextureMode::Depth);
}

}  // namespace game
