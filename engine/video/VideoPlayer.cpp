/*
 * Playback is a clock and a playing flag: Play and Stop set them, and Update feeds each frame's
 * unscaled step to Advance, which detects the end.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void VideoPlayer::set_clip(VideoClip* clip) {
  playing_ = false;
  clockTime_ = 0.0;
  clip_ = clip;
}

void VideoPlayer::Play() {
  if (!clip_) {
    Debug::LogWarning("VideoPlayer '" + (gameObject() ? gameObject()->name() : std::string()) + "': no clip to play");
    return;
  }
  // Playing again after the end starts the clip over.
  if (!playing_ && clockTime_ >= clip_->length()) clockTime_ = 0.0;
  playing_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  clockTime_ = 0.0;
}

void VideoPlayer::Advance(double seconds) {
  if (!playing_ || seconds <= 0.0) return;
  VideoClip* clip = clip_.get();
  if (!clip) {
    playing_ = false;
    return;
  }
  clockTime_ += seconds;
  if (clockTime_ < clip->length()) return;
  if (isLooping_) {
    // The overshoot is dropped: 1.99 + 0.02 on a 2 second clip restarts at 0, not 0.01.
    clockTime_ = 0.0;
  } else {
    clockTime_ = clip->length();
    playing_ = false;
  }
  // Raised last, so listeners see the settled state and a Play or set_clip they make is not
  // overwritten.
  loopPointReached_.Invoke(this);
}

void VideoPlayer::OnEnable() {
  if (playOnAwake_ && !startedOnce_ && clip_) Play();
  // Set even when nothing was played, so a later enable does not start the clip.
  startedOnce_ = true;
}

void VideoPlayer::Update() { Advance(Time::unscaledDeltaTime()); }

void VideoPlayer::Serialize(Archive& a) {
  MonoBehaviour::Serialize(a);
  a("clip", clip_);
  a("playOnAwake", playOnAwake_);
  a("isLooping", isLooping_);
}

}  // namespace engine
