/*
 * Passes its game object to the level manager as the main camera; a missing manager or camera
 * component is logged and leaves the manager's camera as it was.
 */
#include "input_camera/MainCameraRegistrar.h"

#include "core/GameManager.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"

namespace game {

void MainCameraRegistrar::Start() {
  GameManager* manager = GameManager::Instance();
  if (!manager) {
    engine::Debug::LogError("MainCameraRegistrar: NullReferenceException: there is no level manager");
    return;
  }
  if (!GetComponent<engine::Camera>()) {
    engine::Debug::LogError("MainCameraRegistrar: " + name() + " carries no camera");
    return;
  }
  manager->set_mainCamera(gameObject());
}

}  // namespace game
