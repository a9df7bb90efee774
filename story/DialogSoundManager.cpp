/*
 * Builds audio sources for a sound set and plays them by key. Setup creates the players that Play
 * searches, and Dispose destroys the sources behind them. The mute is read in both Setup and Play:
 * a set prepared while muted has no players, so unmuting later stays silent until the next Setup.
 */
#include "story/DialogSoundManager.h"

#include "engine/core/GameObject.h"
#include "persistence/UserSettingsStore.h"

namespace game {

void DialogVoicePlayer::Play() {
  if (engine::AudioSource* s = source_.get(); s && s->clip()) s->Play();
}

void DialogVoicePlayer::Stop() {
  if (engine::AudioSource* s = source_.get()) s->Stop();
}

bool DialogSoundManager::VoiceMuted() {
  SettingsService* settings = settings_ ? settings_ : UserSettingsStore::Instance();
  return settings && settings->IsChannel5Muted();
}

void DialogSoundManager::Setup(const DialogSoundSet* set) {
  // Clears only the players; sources created earlier remain on the object until Dispose.
  players_.clear();
  if (!set) return;
  if (VoiceMuted()) return;
  for (const DialogSoundEntry& e : set->Entries) {
    // An entry's own mixer group wins over the set's default.
    engine::AudioMixerGroup* group = e.MixerGroup ? e.MixerGroup.get() : set->DefaultMixerGroup.get();
    players_.emplace_back(e.Key, CreateSource(e.Clip.get(), group));
  }
}

void DialogSoundManager::Play(const std::string& key) {
  if (VoiceMuted()) return;
  // Runs before the key is looked up, so an unknown key still silences the current sound.
  StopAll();
  for (DialogVoicePlayer& p : players_)
    if (p.Key() == key) {
      p.Play();
      return;
    }
}

void DialogSoundManager::StopAll() {
  for (DialogVoicePlayer& p : players_) p.Stop();
}

void DialogSoundManager::Dispose() {
  for (const auto& s : sources_)
    if (engine::AudioSource* source = s.get()) engine::Object::Destroy(source);
  sources_.clear();
  players_.clear();
}

// A Ref whose source has been destroyed tests false and is not counted.
int DialogSoundManager::sourceCount() const {
  int n = 0;
  for (const auto& s : sources_) n += s ? 1 : 0;
  return n;
}

engine::AudioSource* DialogSoundManager::CreateSource(engine::AudioClip* clip, engine::AudioMixerGroup* group) {
  engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
  sources_.emplace_back(source);
  source->set_clip(clip);
  source->set_loop(false);
  source->set_outputAudioMixerGroup(group);
  source->set_playOnAwake(false);
  source->set_spatialBlend(0.f);
  return source;
}

}  // namespace game
