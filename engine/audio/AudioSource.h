#pragma once
// A sound emitter, headless: playback is simulated on the frame clock and every start and stop is written
// to the SoundLog.
//
// Playback follows unscaled time, as the engine's audio does: a timeScale of 0 pauses the game, not its
// sounds. At each frame's start every playing source advances by that frame's unscaled step times |pitch|;
// a clip that is not looping ends once its length has passed (isPlaying turns false and an "end" is
// logged); a looping one never ends. Play restarts a playing source and resumes a paused one; Stop, Pause,
// disabling the source and deactivating its object end isPlaying. Main thread only.
//
// Scene fields (all optional): {"clip": {"asset": "audio/clips/Door.clip"}, "volume": 1, "pitch": 1,
// "mute": false, "loop": false, "playOnAwake": true, "spatialBlend": 0, "minDistance": 1,
// "maxDistance": 500, "rolloffMode": "Logarithmic", "priority": 128, "dopplerLevel": 1, "spread": 0,
// "reverbZoneMix": 1, "outputAudioMixerGroup": {"asset": "audio/GameMixer.mixer", "group": "Effects"}}.
#include <array>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Ref.h"

namespace engine {

class Archive;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

template <>
struct EnumTable<AudioRolloffMode> {
  static constexpr std::array members{
      EnumMember<AudioRolloffMode>{AudioRolloffMode::Logarithmic, "Logarithmic"},
      EnumMember<AudioRolloffMode>{AudioRolloffMode::Linear, "Linear"},
      EnumMember<AudioRolloffMode>{AudioRolloffMode::Custom, "Custom"},
  };
};

class AudioSource final : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip() const { return clip_.get(); }
  // Another clip stops the source first.
  void set_clip(AudioClip* clip);

  // From Play until the clip ends (never for a loop), or while a one-shot sounds; false when paused.
  bool isPlaying() const;
  // Seconds into the clip (0 when stopped).
  float time() const { return static_cast<float>(position_); }
  // Clamped to the clip's length; a value that is not a number is refused (logged).
  void set_time(float seconds);

  // Setters clamp to the engine's ranges; a value that is not a finite number is refused (logged).
  float volume() const { return volume_; }
  void set_volume(float v);  // 0..1
  float pitch() const { return pitch_; }
  void set_pitch(float v);  // -3..3; playback runs at |pitch|
  bool mute() const { return mute_; }
  void set_mute(bool v) { mute_ = v; }
  bool loop() const { return loop_; }
  void set_loop(bool v) { loop_ = v; }
  float spatialBlend() const { return spatialBlend_; }
  void set_spatialBlend(float v);  // 0 (2D) .. 1 (3D)
  float minDistance() const { return minDistance_; }
  void set_minDistance(float v);  // >= 0
  float maxDistance() const { return maxDistance_; }
  void set_maxDistance(float v);  // >= 0
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  void set_rolloffMode(AudioRolloffMode m) { rolloffMode_ = m; }
  int priority() const { return priority_; }
  void set_priority(int v);  // 0 (highest) .. 256
  float dopplerLevel() const { return dopplerLevel_; }
  void set_dopplerLevel(float v);  // 0..5
  float spread() const { return spread_; }
  void set_spread(float v);  // 0..360 degrees
  float reverbZoneMix() const { return reverbZoneMix_; }
  void set_reverbZoneMix(float v);  // 0..1.1
  // Plays the clip whenever the source is enabled (on an active object).
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool v) { playOnAwake_ = v; }
  AudioMixerGroup* outputAudioMixerGroup() const { return output_.get(); }
  void set_outputAudioMixerGroup(AudioMixerGroup* group) { output_ = group; }

  // Starts the clip from the beginning (a playing source restarts), or resumes a paused source. Without a
  // clip nothing happens; a disabled source logs a warning and stays silent.
  void Play();
  // Plays a clip once beside the main clip, scaled by volumeScale; Stop and Pause reach it too.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.f);
  // Keeps the position; Play or UnPause resume.
  void Pause();
  void UnPause();
  // Ends the clip and the one-shots and rewinds.
  void Stop();

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

  // Sources now sounding or paused mid-clip (the ones the frame advances).
  static size_t activeCount();

 private:
  friend struct AudioPlayback;
  struct OneShot {
    Ref<AudioClip> clip;
    double remaining = 0.0;
    float volumeScale = 1.f;
  };
  bool Refuse(const char* property, float value) const;
  void Advance(double dt);
  void Join();
  void Leave();
  bool sounding() const { return playing_ || !oneShots_.empty(); }

  Ref<AudioClip> clip_;
  Ref<AudioMixerGroup> output_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  float spatialBlend_ = 0.f;
  float minDistance_ = 1.f;
  float maxDistance_ = 500.f;
  float dopplerLevel_ = 1.f;
  float spread_ = 0.f;
  float reverbZoneMix_ = 1.f;
  int priority_ = 128;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  bool mute_ = false;
  bool loop_ = false;
  bool playOnAwake_ = true;

  bool playing_ = false;  // the main clip is under way (paused or not)
  bool paused_ = false;
  double position_ = 0.0;
  std::vector<OneShot> oneShots_;
  int activeIndex_ = -1;
};

}  // namespace engine
