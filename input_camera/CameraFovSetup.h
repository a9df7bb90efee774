#pragma once
// Sets the level's virtual camera lens from the authored camera settings at start (only while the
// application plays), for the screen orientation read at that moment.
// Scene fields: {"settings": {"asset": "camera/CameraSettingsLevel.asset"}}.
#include <memory>

#include "core/PlatformContext.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "input_camera/CameraFovApplier.h"

namespace game {

class CameraFovSetup : public engine::MonoBehaviour {
 public:
  // The orientation source; by default the screen's size decides.
  static const IPlatformContext& Platform();

  void Start() override;
  // The start step: settings -> virtual camera of the level's camera shake -> applier.
  void ApplySettings();

  engine::Object* settings() const { return settings_.get(); }
  void set_settings(engine::Object* s) { settings_ = s; }
  CameraFovApplier* applier() const { return applier_.get(); }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::Object> settings_;
  std::unique_ptr<CameraFovApplier> applier_;
};

}  // namespace game
