#pragma once
// The game's two sound tasks: a 3D sound played or stopped on the target's sound set, and the stock
// set-trigger task that also plays a sound on its target. Without a sound set they fail (no log).
#include <string_view>

#include "audio_fx/SoundId.h"
#include "audio_fx/SoundPlayOptions.h"
#include "engine/behavior/Task.h"
#include "engine/behavior/animator/SetTrigger.h"

namespace game {

class ObjectSoundsA;
class SoundPlayer;

class Play3DSoundTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Play 3D Sound";

  engine::behavior::SharedGameObject target;
  SoundId soundId = static_cast<SoundId>(0);  // Sound 3D Type
  bool play = true;                           // set: play; cleared: stop
  bool dontCheckIfPlaying = true;
  bool loop = true;
  bool maximize3D = true;  // the long 3D reach
  float volume = 0.f;      // 0: the source's own volume
  bool switchOff3D = false;

  void OnStart() override;
  engine::behavior::TaskStatus OnUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<ObjectSoundsA> sounds_;
};

class SetTriggerAndPlaySoundTask : public engine::behavior::SetTrigger {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Set trigger animation and play sound";

  SoundId soundId = static_cast<SoundId>(0);  // Sound 3D Type
  bool dontCheckIfPlaying = true;
  bool maximize3D = false;

  // The stock start (the Animator), then the sound set and a new options record, only when the
  // resolved target changed.
  void OnStart() override;
  // The trigger (a warning without an Animator), then the sound in both cases; Success, or Failure
  // without a sound set.
  engine::behavior::TaskStatus OnUpdate() override;
  void Serialize(engine::Archive& a) override;

  const SoundPlayOptions& options() const { return options_; }

 private:
  engine::behavior::CachedComponent<SoundPlayer> sounds_;
  SoundPlayOptions options_;
};

}  // namespace game
