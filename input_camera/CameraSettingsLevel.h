#pragma once
// A level's camera settings asset: one field of view for portrait screens, one for landscape ones.
// Data asset: {"type": "CameraSettingsLevel", "fields": {"FieldOfViewPortrait": 70, "FieldOfViewLandscape": 50}}.
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "input_camera/ICameraSettings.h"

namespace game {

class CameraSettingsLevel : public engine::ScriptableObject, public ICameraSettings {
 public:
  static constexpr const char* kMenuPath = "Quillstone Entertainment/ScriptableObjects/CameraSettings";
  static constexpr const char* kDefaultFileName = "CameraSettingsLevel";

  float FieldOfViewPortrait = 70.f;   // "Portrait view"
  float FieldOfViewLandscape = 50.f;  // "Landscape view"

  float GetFieldOfView(bool portrait) const override { return portrait ? FieldOfViewPortrait : FieldOfViewLandscape; }

  void Serialize(engine::Archive& a) override {
    a("FieldOfViewPortrait", FieldOfViewPortrait);
    a("FieldOfViewLandscape", FieldOfViewLandscape);
  }
};

}  // namespace game
