#pragma once
// The player's sounds: the heartbeat loop (following the mute setting while it runs), the fire
// extinguisher, mines, pushing, reloading, the grenade arc and death, besides the character set's.
#include "audio_fx/CharacterSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class PlayerSounds : public CharacterSoundSet {
 public:
  void PlayExtinguisher() { Play(SoundId::FireExtinguisher, extinguisherOptions_); }
  void StopExtinguisher() { Stop(SoundId::FireExtinguisher, true); }
  // Once: a running heartbeat is left alone.
  void StartHeartbeat();
  // Only a running heartbeat is stopped.
  void StopHeartbeat();
  void PlayGrenadeArc() { Play(SoundId::ShowGrenadeParabole); }
  void PlayPlantingMine() { Play(SoundId::PlantingMine, mineOptions_); }
  void StopPlantingMine() { Stop(SoundId::PlantingMine); }
  void PlayPush() { Play(SoundId::PushMonster, pushOptions_); }
  void PlayReload() { Play(SoundId::WeaponReload, reloadOptions_); }
  void PlayDeath() { Play(SoundId::DeathPlayer); }

  bool heartbeatOn() const { return heartbeatOn_; }

  static void Reflect(engine::TypeBuilder<PlayerSounds>& t) {
    CharacterSoundSet::Reflect(t);
    t.Method("PlayExtinguisher", &PlayerSounds::PlayExtinguisher);
    t.Method("StopExtinguisher", &PlayerSounds::StopExtinguisher);
    t.Method("StartHeartbeat", &PlayerSounds::StartHeartbeat);
    t.Method("StopHeartbeat", &PlayerSounds::StopHeartbeat);
    t.Method("PlayGrenadeArc", &PlayerSounds::PlayGrenadeArc);
    t.Method("PlayPlantingMine", &PlayerSounds::PlayPlantingMine);
    t.Method("StopPlantingMine", &PlayerSounds::StopPlantingMine);
    t.Method("PlayPush", &PlayerSounds::PlayPush);
    t.Method("PlayReload", &PlayerSounds::PlayReload);
    t.Method("PlayDeath", &PlayerSounds::PlayDeath);
  }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::HeartBeat, false); }

 private:
  bool heartbeatOn_ = false;
  SoundPlayOptions heartbeatOptions_{.Loop = true};
  SoundPlayOptions extinguisherOptions_{.Loop = true, .Fade = true};
  SoundPlayOptions pushOptions_{.DontCheckIfPlaying = true};
  SoundPlayOptions reloadOptions_{.Volume = 0.8f, .SwitchOff3D = true};
  SoundPlayOptions mineOptions_{.Loop = true, .SwitchOff3D = true};
};

}  // namespace game
