#pragma once
// Follows the user settings' on/off option with one post-processing override of the volume on its
// own object: when it comes up it finds the override in the volume's shared profile and reads the
// stored option; while enabled it follows the option's change event.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Volume.h"

namespace game {

class SettingsService;

class AsyncServiceBinder : public engine::MonoBehaviour {
 public:
  // The override the option switches.
  using SwitchedOverride = engine::Bloom;

  static void Reflect(engine::TypeBuilder<AsyncServiceBinder>& t) {
    t.Method("SetEffectActive", &AsyncServiceBinder::SetEffectActive);
  }

  // Turns the override on or off; nothing when the profile has none.
  void SetEffectActive(bool value);
  void Subscribe();
  void Unsubscribe();

  engine::Volume* volume() const { return volume_.get(); }
  SwitchedOverride* effectOverride() const { return effectOverride_.get(); }

  void OnEnable() override { Subscribe(); }
  void OnDisable() override { Unsubscribe(); }
  void Start() override;

 private:
  void OnToggleSettingChanged(bool value) { SetEffectActive(value); }
  static engine::Task<> ReadInitialAsync(engine::Ref<AsyncServiceBinder> self, SettingsService* settings);

  engine::Ref<engine::Volume> volume_;
  engine::Ref<SwitchedOverride> effectOverride_;
};

}  // namespace game
