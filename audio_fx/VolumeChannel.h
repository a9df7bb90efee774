#pragma once
// The mixer's exposed volume parameters: a member's name is the name of the parameter it controls.
#include <array>
#include <string>

#include "engine/core/EnumInfo.h"

namespace game {

enum class VolumeChannel : int {
  EffectsVolume = 0,  // sound effects
  MusicVolume = 1,
  VoiceVolume = 5,  // voiced in-game messages
};

}  // namespace game

template <>
struct engine::EnumTable<game::VolumeChannel> {
  static constexpr std::array members{
      engine::EnumMember<game::VolumeChannel>{game::VolumeChannel::EffectsVolume, "EffectsVolume"},
      engine::EnumMember<game::VolumeChannel>{game::VolumeChannel::MusicVolume, "MusicVolume"},
      engine::EnumMember<game::VolumeChannel>{game::VolumeChannel::VoiceVolume, "VoiceVolume"},
  };
};
static_assert(engine::EnumTableValid<game::VolumeChannel>());

namespace game {

// The exposed parameter a channel controls; a value that names no member gives its number, which no
// mixer exposes.
inline std::string VolumeChannelParameter(VolumeChannel channel) { return engine::EnumToString(channel); }

}  // namespace game
