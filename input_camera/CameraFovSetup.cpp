/*
 * Connects the authored settings with the level's camera once play starts. Start leads to
 * ApplySettings, which finds the camera through the level manager's shake component, builds an
 * applier for the current orientation and runs it once. A later rotation does not update the lens
 * by itself.
 */
#include "input_camera/CameraFovSetup.h"

#include "core/GameManager.h"
#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "input_camera/CameraShake.h"
#include "input_camera/ScreenPlatformContext.h"

namespace game {

const IPlatformContext& CameraFovSetup::Platform() {
  static const ScreenPlatformContext context;
  return context;
}

void CameraFovSetup::Start() {
  if (!engine::Application::isPlaying()) return;
  ApplySettings();
}

void CameraFovSetup::ApplySettings() {
  engine::Object* asset = settings_.get();
  // Unset settings are accepted silently; only an asset of the wrong type is logged.
  if (!asset) return;
  auto* settings = dynamic_cast<const ICameraSettings*>(asset);
  if (!settings) {
    engine::Debug::LogError("CameraFovSetup: NullReferenceException: " + asset->name() +
                            " is not a camera settings asset");
    return;
  }
  GameManager* manager = GameManager::Instance();
  if (!manager) {
    engine::Debug::LogError("CameraFovSetup: NullReferenceException: there is no level manager");
    return;
  }
  engine::GameObject* cameraObject = manager->virtualCamera();
  CameraShake* shake = cameraObject ? cameraObject->GetComponent<CameraShake>() : nullptr;
  if (!shake) {
    engine::Debug::LogError("CameraFovSetup: NullReferenceException: the level manager has no camera shake");
    return;
  }
  // The result may be null: the applier reports that itself when its field of view is not zero.
  auto* vcam = shake->GetComponent<engine::CinemachineVirtualCamera>();
  const bool portrait = Platform().IsPortrait();
  // Calling ApplySettings again replaces the previous applier and reads the orientation anew.
  applier_ = std::make_unique<CameraFovApplier>(settings, vcam, portrait);
  applier_->Apply();
}

void CameraFovSetup::Serialize(engine::Archive& a) { a("settings", settings_); }

}  // namespace game
