#pragma once
// The electric box that cuts the lights: hums and animates at the player's first contact, then plays
// the lights going out and has the voiced message said.
#include <string_view>

#include "audio_fx/SoundPlayer.h"
#include "core/InGameMessageService.h"
#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Collider;
}

namespace game {

class ElectricBoxSounds : public SoundPlayer {
 public:
  static constexpr std::string_view kTriggerName = "SwitchOn";
  static constexpr InGameMessageType kLightsOffMessage = 52;

  // Where the box finds the voiced-message service (installed by the layer that implements it).
  using MessageSource = InGameMessageService* (*)();
  static void SetMessageSource(MessageSource source) { messageSource_ = source; }
  static MessageSource messageSource() { return messageSource_; }

  // The player's first contact: the animator's trigger is set and the hum plays. Later contacts do nothing.
  void OnTriggerEnter(engine::Collider* other) override;
  // Stops the hum and plays the lights going out; OnLightsOff runs when that sound ends.
  void SwitchOffLights();
  void OnLightsOff();

  bool triggered() const { return triggered_; }
  int triggerHash() const { return triggerHash_; }

  // "animator": the box's animator.
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<ElectricBoxSounds>& t) {
    t.Method("SwitchOffLights", &ElectricBoxSounds::SwitchOffLights);
    t.Method("OnLightsOff", &ElectricBoxSounds::OnLightsOff);
  }

  engine::Ref<engine::Animator> animator;

 private:
  static inline MessageSource messageSource_ = nullptr;

  int triggerHash_ = engine::Animator::StringToHash(kTriggerName);
  SoundPlayOptions boxOptions_{.SwitchOff3D = true};
  bool triggered_ = false;
};

}  // namespace game
