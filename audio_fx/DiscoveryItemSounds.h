#pragma once
// A discoverable item's sounds: the waiting loop (restarted on every mute change while meant to play),
// and the reveal and hide sounds. The reveal sound is chosen when the set wakes, by the tag of the item
// model that the item's display component on the same object shows; a model with none of the item tags
// has no reveal sound (a warning, once).
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "audio_fx/LoopingSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class DiscoveryItemSounds : public LoopingSoundSet {
 public:
  // Model tags and their reveal sounds, compared whole and in this order.
  static constexpr std::array<std::pair<std::string_view, SoundId>, 6> kItemTags = {{
      {"Shovel", SoundId::DiscoveryItemShovel},
      {"Key", SoundId::DiscoveryItemKey},
      {"Hammer", SoundId::DiscoveryItemHammer},
      {"Pistol", SoundId::DiscoveryItemPistol},
      {"MachineGun", SoundId::DiscoveryItemMachineGun},
      {"Grenade", SoundId::DiscoveryItemGrenade},
  }};

  // The player's awake, then PickItemSound.
  void Awake() override;
  void StartLoop();
  void StopLoop();
  // Ends the loop and the hide sound and plays the item's reveal sound, if it has one.
  void Reveal();
  // Plays the hide sound and stops the reveal sound.
  void Hide();
  // Sets the reveal sound from the model's tag; another tag keeps the current one (none at first).
  void PickItemSound();

  // None until a model with an item tag was seen.
  std::optional<SoundId> itemSound() const { return itemSound_; }

  static void Reflect(engine::TypeBuilder<DiscoveryItemSounds>& t) {
    t.Method("StartLoop", &DiscoveryItemSounds::StartLoop);
    t.Method("StopLoop", &DiscoveryItemSounds::StopLoop);
    t.Method("Reveal", &DiscoveryItemSounds::Reveal);
    t.Method("Hide", &DiscoveryItemSounds::Hide);
  }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::DiscoveryItemLoop, true); }

 private:
  SoundPlayOptions showOptions_{.Loop = true, .DontCheckIfPlaying = true, .Fade = true};
  std::optional<SoundId> itemSound_;
  bool unknownTagReported_ = false;
};

}  // namespace game
