/*
 * Detaching comes first, so destroying the former parent cannot cut the sound; the object's own
 * destruction is then delayed by the clip's length.
 */
#include "audio_fx/ExtinguisherPickupSounds.h"

#include "engine/core/Transform.h"

namespace game {

void ExtinguisherPickupSounds::PlayAndDestroy() {
  transform()->SetParent(nullptr, true);
  SoundPlayOptions options{.DontCheckIfPlaying = true, .SwitchOff3D = true};
  Play(SoundId::ExtinguisherCollect, options);
  engine::Object::Destroy(gameObject(), GetClipLength(SoundId::ExtinguisherCollect));
}

}  // namespace game
