/*
 * A player contact latches triggered_, fires the animator's trigger and starts the hum.
 * SwitchOffLights later stops the hum and plays the lights-out sound, whose end callback leads to
 * OnLightsOff and the voiced message. Both sounds share boxOptions_.
 */
#include "audio_fx/ElectricBoxSounds.h"

#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"

namespace game {

void ElectricBoxSounds::OnTriggerEnter(engine::Collider* other) {
  if (!other || !TagHelper::IsPlayer(other->gameObject()) || triggered_) return;
  // Set before the animator is looked up, so a box without one logs its error at the first contact
  // and not at every later one.
  triggered_ = true;
  engine::Animator* box = animator.get();
  if (!box) {
    engine::Debug::LogError("ElectricBoxSounds on '" + gameObject()->name() +
                            "': no animator is referenced (null reference); the box stays silent");
    return;
  }
  box->SetTrigger(triggerHash_);
  Play(SoundId::Electricity, boxOptions_);
}

void ElectricBoxSounds::SwitchOffLights() {
  Stop(SoundId::Electricity);
  // The callback holds a Ref instead of a raw this, because the box may be destroyed before the
  // sound ends.
  Play(SoundId::SwitchOffTheLights, boxOptions_, [self = engine::Ref<ElectricBoxSounds>(this)] {
    if (ElectricBoxSounds* box = self.get()) box->OnLightsOff();
  });
}

void ElectricBoxSounds::OnLightsOff() {
  InGameMessageService* messages = messageSource_ ? messageSource_() : nullptr;
  if (!messages) {
    engine::Debug::LogError("ElectricBoxSounds: no in-game message service (null reference); message 52 not said");
    return;
  }
  messages->Say(kLightsOffMessage);
}

void ElectricBoxSounds::Serialize(engine::Archive& a) {
  SoundPlayer::Serialize(a);
  a("animator", animator);
}

}  // namespace game
