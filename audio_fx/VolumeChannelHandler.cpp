/*
 * Finds the handler of a channel, keeps that channel's level in the settings service and passes
 * mute changes on to whatever plays the sound. The handlers are function-local statics, so callers
 * share plain pointers that they must not delete. A level that is only loaded goes through
 * InitState first; otherwise the unset state makes the next UpdateState notify even though nothing
 * was crossed.
 */
#include "audio_fx/VolumeChannelHandler.h"

#include <map>

#include "audio_fx/VolumeMath.h"
#include "core/BackgroundMusicService.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "persistence/UserSettingsStore.h"

namespace game {

namespace {

SettingsService* Settings(const char* step) {
  SettingsService* s = UserSettingsStore::Instance();
  if (!s) engine::Debug::LogError(std::string("VolumeChannelHandler.") + step + ": the settings service is missing");
  return s;
}

// The handlers are declared before the map because its initializer takes their addresses. That
// initializer runs once, on the first call, so the reset hook is registered once too. The hook
// calls HandlerMap again only at a reset, when the map is already built.
std::map<VolumeChannel, VolumeChannelHandler*>& HandlerMap() {
  static EffectsVolumeHandler effects;
  static MusicVolumeHandler music;
  static VoiceVolumeHandler voice;
  static std::map<VolumeChannel, VolumeChannelHandler*> map = [] {
    std::map<VolumeChannel, VolumeChannelHandler*> m;
    m[VolumeChannel::MusicVolume] = &music;
    m[VolumeChannel::EffectsVolume] = &effects;
    m[VolumeChannel::VoiceVolume] = &voice;
    // A world reset is a new run: the handlers forget their state.
    engine::World::OnReset([] {
      for (auto& [channel, handler] : HandlerMap()) handler->ResetState();
    });
    return m;
  }();
  return map;
}

}  // namespace

VolumeChannelHandler* VolumeMath::Handler(VolumeChannel channel) {
  auto& map = HandlerMap();
  auto it = map.find(channel);
  return it == map.end() ? nullptr : it->second;
}

bool VolumeMath::HasSavedSettings() {
  SettingsService* s = Settings("HasSavedSettings");
  return s && s->HasSavedSettings();
}

void VolumeChannelHandler::InitState(float db) { muteState_ = VolumeMath::IsMuted(db) ? kMuted : kAudible; }

// Example: after InitState(-10) the state is audible; UpdateState(-80) calls SetMuted(true), a
// following -78 is still muted and returns early, and -20 calls SetMuted(false). From the unset
// state, either result differs and notifies.
void VolumeChannelHandler::UpdateState(float db) {
  const bool muted = VolumeMath::IsMuted(db);
  const int32_t next = muted ? kMuted : kAudible;
  if (next == muteState_) return;
  SetMuted(muted);
  muteState_ = next;
}

void EffectsVolumeHandler::SetMuted(bool muted) {
  if (GameEvents::SoundSettingChanged.HasHandlers()) GameEvents::SoundSettingChanged.Raise(muted);
}
float EffectsVolumeHandler::GetVolume() {
  SettingsService* s = Settings("GetVolume");
  return s ? s->GetChannelVolume0() : 0.f;
}
void EffectsVolumeHandler::SetVolume(float db) {
  if (SettingsService* s = Settings("SetVolume")) s->SetChannelVolume0(db);
}

void MusicVolumeHandler::SetMuted(bool muted) {
  BackgroundMusicService* music = ServiceLocator<BackgroundMusicService>::Get();
  if (!music) {
    engine::Debug::LogError("MusicVolumeHandler.SetMuted: the music service is missing");
    return;
  }
  music->SetMuted(muted);
}
float MusicVolumeHandler::GetVolume() {
  SettingsService* s = Settings("GetVolume");
  return s ? s->GetChannelVolume1() : 0.f;
}
void MusicVolumeHandler::SetVolume(float db) {
  if (SettingsService* s = Settings("SetVolume")) s->SetChannelVolume1(db);
}

float VoiceVolumeHandler::GetVolume() {
  SettingsService* s = Settings("GetVolume");
  return s ? s->GetChannelVolume5() : 0.f;
}
void VoiceVolumeHandler::SetVolume(float db) {
  if (SettingsService* s = Settings("SetVolume")) s->SetChannelVolume5(db);
}

}  // namespace game
