/*
 * Switches a discoverable item between its waiting loop, its reveal sound and its hide sound.
 * Awake picks the reveal sound from the model's tag, and Reveal and Hide then use that choice.
 * loopState_ records whether the loop is meant to play and must change together with each start or
 * stop.
 */
#include "audio_fx/DiscoveryItemSounds.h"

#include "engine/core/Debug.h"
#include "world/items/DiscoveryItemDisplay.h"

namespace game {

void DiscoveryItemSounds::Awake() {
  SoundPlayer::Awake();
  PickItemSound();
}

void DiscoveryItemSounds::StartLoop() {
  Play(SoundId::DiscoveryItemLoop, showOptions_);
  loopState_ = 1;
}

void DiscoveryItemSounds::StopLoop() {
  Stop(SoundId::DiscoveryItemLoop, true);
  loopState_ = 0;
}

void DiscoveryItemSounds::Reveal() {
  Stop(SoundId::DiscoveryItemLoop, true);
  loopState_ = 0;
  Stop(SoundId::DiscoveryItemHideItem);
  if (itemSound_) Play(*itemSound_);
}

void DiscoveryItemSounds::Hide() {
  Play(SoundId::DiscoveryItemHideItem);
  if (itemSound_) Stop(*itemSound_);
}

// Can run again after the model changes. An unlisted tag keeps the earlier choice silently: after
// a Key model, an unknown one still reveals with the key sound. The warning comes only while no
// sound was ever chosen.
void DiscoveryItemSounds::PickItemSound() {
  const DiscoveryItemDisplay* display = GetComponent<DiscoveryItemDisplay>();
  const engine::GameObject* model = display ? display->model.get() : nullptr;
  if (!model) {
    engine::Debug::LogError("DiscoveryItemSounds on '" + gameObject()->name() +
                            (display ? "': the item display shows no model" : "': no item display component") +
                            " (null reference); the reveal sound is left as it was");
    return;
  }
  for (const auto& [tag, sound] : kItemTags) {
    if (model->tag() == tag) {
      itemSound_ = sound;
      return;
    }
  }
  if (itemSound_ || unknownTagReported_) return;
  unknownTagReported_ = true;
  engine::Debug::LogWarning("DiscoveryItemSounds on '" + gameObject()->name() + "': the item model's tag '" +
                            model->tag() + "' names no item; the reveal plays no sound");
}

}  // namespace game
