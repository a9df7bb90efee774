#pragma once
// The player's stored settings (SaveKey::UserSettings). The field names are the save format.
#include "engine/core/Archive.h"

namespace game {

struct UserSettingsData {
  float ChannelVolume0 = 0.f;  // dB, mixer channel 0: sound effects
  float ChannelVolume1 = 0.f;  // dB, mixer channel 1: music
  float ChannelVolume5 = 0.f;  // dB, mixer channel 5: voice
  int Language = -1;           // a GameLanguage value; -1 not chosen
  bool ToggleSetting = true;

  void Serialize(engine::Archive& a) {
    a("ChannelVolume0", ChannelVolume0);
    a("ChannelVolume1", ChannelVolume1);
    a("ChannelVolume5", ChannelVolume5);
    a("Language", Language);
    a("ToggleSetting", ToggleSetting);
  }
  bool operator==(const UserSettingsData&) const = default;
};

}  // namespace game
