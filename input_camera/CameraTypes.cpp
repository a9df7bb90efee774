/*
 * Registers the camera component types by name and gives the game manager a factory for its focus
 * object. The factory runs later, with the manager passed in also serving as the coroutine host.
 */
#include "core/GameManager.h"
#include "engine/cinemachine/CinemachineTargetGroup.h"
#include "engine/core/TypeRegistry.h"
#include "input_camera/CameraTargetGroupFocus.h"
#include "input_camera/CameraFocusUntilEvent.h"
#include "input_camera/CameraFovSetup.h"
#include "input_camera/CameraSettingsLevel.h"
#include "input_camera/CameraShake.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/MainCameraRegistrar.h"

namespace game {

void RegisterCameraTypes() {
  engine::TypeRegistry::Register<CameraShake>("CameraShake");
  engine::TypeRegistry::Register<MainCameraRegistrar>("MainCameraRegistrar");
  engine::TypeRegistry::Register<CameraFocusUntilEvent>("CameraFocusUntilEvent");
  engine::TypeRegistry::Register<CameraFovSetup>("CameraFovSetup");
  engine::TypeRegistry::Register<CameraSettingsLevel>("CameraSettingsLevel");
  GameManager::SetCameraFocusFactory([](GameManager& gm) {
    // A level without a camera target group has no focus to steer.
    engine::GameObject* target = gm.cameraTarget();
    auto* group = target ? target->GetComponent<engine::CinemachineTargetGroup>() : nullptr;
    // Returning null here avoids building a focus object that would log an error on construction
    // and on its operations; users of the factory must therefore accept a null result.
    return group ? std::make_shared<CameraTargetGroupFocus>(group, &gm) : nullptr;
  });
}

}  // namespace game
