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
  Play(itemSound_);
}

void DiscoveryItemSounds::Hide() {
  Play(SoundId::DiscoveryItemHideItem);
  Stop(itemSound_);
}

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
}

}  // namespace game
