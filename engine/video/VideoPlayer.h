#pragma once
// The video player, headless: a clip that plays on the unscaled clock (game time stopped or not)
// and tells its listeners when it reaches its end.
//
// clockTime runs from 0 while the player plays and stops at the clip's length; reaching it raises
// loopPointReached once per pass. A looping player then starts again from 0; otherwise it stops
// playing and keeps clockTime at the length. Stop rewinds to 0. Play without a clip warns and does
// nothing. A disabled player does not advance.
// Scene fields: {"clip": {"asset": "video/Intro.video"}, "playOnAwake": false, "isLooping": false}.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoClip.h"

namespace engine {

class VideoPlayer : public MonoBehaviour {
 public:
  VideoClip* clip() const { return clip_.get(); }
  // A new clip stops the player and rewinds it.
  void set_clip(VideoClip* clip);
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool v) { playOnAwake_ = v; }
  bool isLooping() const { return isLooping_; }
  void set_isLooping(bool v) { isLooping_ = v; }

  void Play();
  void Pause() { playing_ = false; }
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return !playing_ && clockTime_ > 0.0; }
  // Seconds into the clip on the video clock.
  double clockTime() const { return clockTime_; }
  double time() const { return clockTime_; }
  // Seconds of the clip; 0 without one.
  double length() const { return clip_ ? clip_->length() : 0.0; }

  // Raised with the player each time the clip reaches its end.
  Event<VideoPlayer*>& loopPointReached() { return loopPointReached_; }

  // Moves the clock on by `seconds` now (the frame's Update does it by the unscaled step).
  void Advance(double seconds);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void Update() override;

 private:
  Ref<VideoClip> clip_;
  bool playOnAwake_ = false;
  bool isLooping_ = false;
  bool playing_ = false;
  bool startedOnce_ = false;
  double clockTime_ = 0.0;
  Event<VideoPlayer*> loopPointReached_;
};

}  // namespace engine
