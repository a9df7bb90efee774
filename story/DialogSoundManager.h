#pragma once
// Plays the sounds a conversation's tags name: one 2-D source per entry of the running dialog's sound
// set, built by Setup while voice is not muted and destroyed by Dispose. Playing a key stops every
// dialog sound first; of two entries with one key the first plays.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "story/IDialogRunner.h"

namespace game {

class SettingsService;

class DialogVoicePlayer {
 public:
  DialogVoicePlayer(std::string key, engine::AudioSource* source) : key_(std::move(key)), source_(source) {}
  const std::string& Key() const { return key_; }
  engine::AudioSource* Source() const { return source_.get(); }
  // Starts the clip; nothing without one.
  void Play();
  void Stop();

 private:
  std::string key_;
  engine::Ref<engine::AudioSource> source_;
};

class DialogSoundManager : public engine::MonoBehaviour, public IDialogSoundSink {
 public:
  static constexpr std::string_view kSingletonPrefab = "DialogSoundManager";

  void Setup(const DialogSoundSet* set) override;
  void Play(const std::string& key) override;
  void StopAll();
  void Dispose() override;

  const std::vector<DialogVoicePlayer>& players() const { return players_; }
  // Sources added to this object and not yet destroyed.
  int sourceCount() const;
  // Where the voice mute comes from; the user settings when not set.
  void set_settings(SettingsService* settings) { settings_ = settings; }

 private:
  bool VoiceMuted();
  engine::AudioSource* CreateSource(engine::AudioClip* clip, engine::AudioMixerGroup* group);

  std::vector<DialogVoicePlayer> players_;
  std::vector<engine::Ref<engine::AudioSource>> sources_;
  SettingsService* settings_ = nullptr;
};

}  // namespace game
