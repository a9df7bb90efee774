#pragma once
// An NPC friend's sounds: joining and leaving the team, reloading and death, besides the character set's.
#include "audio_fx/CharacterSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class NpcFriendSounds : public CharacterSoundSet {
 public:
  void PlayJoin() { Play(SoundId::JoiningTheTeam, joinOptions_); }
  void PlayReload() { Play(SoundId::WeaponReload, reloadOptions_); }
  void PlayLeave() { Play(SoundId::DisconnectTheTeam); }
  void PlayDeath() { Play(SoundId::DeathNPC); }

  static void Reflect(engine::TypeBuilder<NpcFriendSounds>& t) {
    CharacterSoundSet::Reflect(t);
    t.Method("PlayJoin", &NpcFriendSounds::PlayJoin);
    t.Method("PlayReload", &NpcFriendSounds::PlayReload);
    t.Method("PlayLeave", &NpcFriendSounds::PlayLeave);
    t.Method("PlayDeath", &NpcFriendSounds::PlayDeath);
  }

 private:
  SoundPlayOptions joinOptions_{.Volume = 0.8f};
  SoundPlayOptions reloadOptions_{.Volume = 0.8f, .SwitchOff3D = true};
};

}  // namespace game
