#pragma once
// The legacy Animation component, headless: named clip states that play, loop and stop with time
// and call their clips' events. Advances after Update (the PostUpdate hook) by Time::deltaTime().
//
// Rules as the engine has them: Play stops the other states; playing a state that already plays
// does not rewind it; Stop rewinds. A Once (or Default) clip stops at its end and rewinds; Loop and
// PingPong go on; ClampForever holds the last frame and stays playing. playAutomatically plays the
// default clip each time the component is enabled.
// Scene fields: {"clips": [{"asset": "anim/Show.asset"}], "clip": {"asset": ...}, "playAutomatically": true,
//   "wrapMode": "Default"}.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Archive;

enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

class AnimationState {
 public:
  const std::string& name() const { return name_; }
  AnimationClip* clip() const { return clip_.get(); }
  // Seconds; unbounded for looping states.
  float time() const { return static_cast<float>(time_); }
  void set_time(float t);
  float normalizedTime() const;
  void set_normalizedTime(float t);
  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }
  float length() const { return clip_ ? clip_->length() : 0.f; }
  WrapMode wrapMode() const { return wrapMode_; }
  void set_wrapMode(WrapMode m) { wrapMode_ = m; }
  // Playing.
  bool enabled() const { return enabled_; }
  void set_enabled(bool v);
  float weight() const { return weight_; }
  void set_weight(float w) { weight_ = w; }

 private:
  friend class Animation;
  void Halt() {
    time_ = 0.0;
    fresh_ = true;
    enabled_ = false;
  }
  std::string name_;
  Ref<AnimationClip> clip_;
  double time_ = 0.0;
  bool fresh_ = true;
  float speed_ = 1.f;
  WrapMode wrapMode_ = WrapMode::Default;
  bool enabled_ = false;
  float weight_ = 1.f;
};

class Animation : public Behaviour {
 public:
  Animation();
  ~Animation() override;

  // The default clip (added as a state of its own name when it is not among the clips).
  AnimationClip* clip() const { return clip_.get(); }
  void set_clip(AnimationClip* c);
  bool playAutomatically() const { return playAutomatically_; }
  void set_playAutomatically(bool v) { playAutomatically_ = v; }
  // Given to every state (Default leaves each clip's own wrap mode).
  WrapMode wrapMode() const { return wrapMode_; }
  void set_wrapMode(WrapMode m);

  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  // False (with a warning) when there is no such state or no default clip.
  bool Play(PlayMode mode = PlayMode::StopSameLayer);
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  void Stop();
  void Stop(std::string_view name);
  void Rewind();

  AnimationClip* GetClip(std::string_view name) const;
  // A state named newName playing the clip (replaces a state of that name).
  void AddClip(AnimationClip* clip, std::string newName);
  void RemoveClip(std::string_view name);
  int GetClipCount() const;
  // The engine's animation["name"]; null when there is no such state.
  AnimationState* state(std::string_view name);
  AnimationState* operator[](std::string_view name) { return state(name); }

  // Advances every playing state now by deltaTime seconds.
  void Advance(float deltaTime);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Sync();
  AnimationState* Find(std::string_view name) const;
  WrapMode EffectiveWrap(const AnimationState& s) const;
  // False when the component stopped playing during an event.
  bool AdvanceState(AnimationState& s, double deltaTime);
  bool Alive() const;

  std::vector<Ref<AnimationClip>> clips_;
  Ref<AnimationClip> clip_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;
  bool enabledNow_ = false;
  uint32_t epoch_ = 0;  // bumped when states are removed
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace engine
