#pragma once
// Moves a target object to a highlight layer for a while when the player's combat targets this
// object, then back to the enemy layer. A second targeting within half the duration (local clock) is
// ignored; a later one restarts the full duration. A switch still under way when the component is
// disabled or its object deactivated or destroyed is undone at once.
#include <string_view>

#include "audio_fx/LayerSwitchSettings.h"
#include "engine/core/DateTime.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TimedLayerSwitch : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kDefaultLayerName = "Enemy";
  static constexpr std::string_view kSwitchedLayerName = "TargetHighlight";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Serialize(engine::Archive& a) override;

  void OnTargetAcquired(engine::GameObject* object);
  void Switch();
  void Restore();

  engine::IEnumerator RestoreAfterWait();
  static void Reflect(engine::TypeBuilder<TimedLayerSwitch>& t) {
    t.Coroutine("RestoreAfterWait", &TimedLayerSwitch::RestoreAfterWait);
  }

  engine::Ref<LayerSwitchSettings> settings;
  engine::Ref<engine::GameObject> target;
  engine::DateTime nextAllowed = engine::DateTime::Now();
  engine::WaitForSeconds wait;
  int defaultLayer = 0;
  int switchedLayer = 0;

 private:
  bool Check(const char* step) const;

  bool restorePending_ = false;  // switched, and the restore wait has not run out
};

}  // namespace game
