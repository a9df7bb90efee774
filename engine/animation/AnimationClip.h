#pragma once
// Animation clips, headless: a length, looping, a wrap mode, events and a root motion (no curves
// are kept). Data asset: {"type": "AnimationClip", "fields": {"length": 1.5, "loop": false,
//   "wrapMode": "Once", "frameRate": 60, "rootMotion": true, "averageSpeed": {"x": 0, "y": 0, "z": 3},
//   "events": [{"functionName": "OnShown", "time": 1.0, "intParameter": 0, "floatParameter": 0,
//   "stringParameter": ""}]}}.
// A non-zero averageSpeed implies rootMotion; a clip that holds the body still says rootMotion alone.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/EnumInfo.h"
#include "engine/math/Vector.h"

namespace engine {

class Archive;
class GameObject;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

template <>
struct EnumTable<WrapMode> {
  static constexpr std::array members{
      EnumMember<WrapMode>{WrapMode::Default, "Default"}, EnumMember<WrapMode>{WrapMode::Once, "Once"},
      EnumMember<WrapMode>{WrapMode::Loop, "Loop"}, EnumMember<WrapMode>{WrapMode::PingPong, "PingPong"},
      EnumMember<WrapMode>{WrapMode::ClampForever, "ClampForever"},
  };
};

// A method called by name on the components of the animated object when the clip passes `time`
// (seconds). A receiver method takes no argument, or one float, int or string: it then gets
// floatParameter, intParameter or stringParameter.
class AnimationEvent {
 public:
  AnimationEvent() = default;
  AnimationEvent(std::string functionName, float time) : functionName_(std::move(functionName)), time_(time) {}

  const std::string& functionName() const { return functionName_; }
  void set_functionName(std::string v) { functionName_ = std::move(v); }
  float time() const { return time_; }
  void set_time(float v) { time_ = v; }
  int intParameter() const { return intParameter_; }
  void set_intParameter(int v) { intParameter_ = v; }
  float floatParameter() const { return floatParameter_; }
  void set_floatParameter(float v) { floatParameter_ = v; }
  const std::string& stringParameter() const { return stringParameter_; }
  void set_stringParameter(std::string v) { stringParameter_ = std::move(v); }

  void Serialize(Archive& a);

 private:
  std::string functionName_;
  float time_ = 0.f;
  int intParameter_ = 0;
  float floatParameter_ = 0.f;
  std::string stringParameter_;
};

class AnimationClip : public ScriptableObject {
 public:
  float length() const { return length_; }
  // Headless clips carry their length (the engine derives it from the curves). Negative is refused.
  void set_length(float seconds);
  float frameRate() const { return frameRate_; }
  void set_frameRate(float fps) { if (fps > 0.f) frameRate_ = fps; }
  WrapMode wrapMode() const { return wrapMode_; }
  void set_wrapMode(WrapMode m) { wrapMode_ = m; }
  // Loop time, as the animator reads it.
  bool isLooping() const { return loop_; }
  void set_isLooping(bool v) { loop_ = v; }

  // Root motion: the body's velocity while the clip plays at speed 1, in the object's own axes (z
  // forward). A clip without root motion leaves the body to physics even under applyRootMotion.
  bool hasRootMotion() const { return rootMotion_; }
  const Vector3& averageSpeed() const { return averageSpeed_; }
  // Gives the clip a root motion (zero holds the body still); non-finite values are refused.
  void set_averageSpeed(const Vector3& v);
  void ClearRootMotion() {
    rootMotion_ = false;
    averageSpeed_ = Vector3::zero();
  }

  // Sorted by time (stable for equal times).
  const std::vector<AnimationEvent>& events() const { return events_; }
  void set_events(std::vector<AnimationEvent> events);
  void AddEvent(const AnimationEvent& e);

  void Serialize(Archive& a) override;

  // Engine internals. Calls the events met while the clip time moves from `from` to `to` (seconds,
  // unbounded; a looping clip meets each event once per pass, a clip that does not loop only within
  // [0, length]). `includeFrom` also takes an event lying exactly at `from`. Returns false when a
  // receiver destroyed `target` or deactivated it (the caller then stops).
  bool FireEvents(GameObject* target, double from, double to, bool includeFrom, bool looping) const;
  // Calls one event on the object's components; an event nobody receives is logged as an error.
  void SendEvent(GameObject* target, const AnimationEvent& e) const;

 private:
  void SortEvents();
  float length_ = 0.f;
  float frameRate_ = 60.f;
  WrapMode wrapMode_ = WrapMode::Default;
  bool loop_ = false;
  bool rootMotion_ = false;
  Vector3 averageSpeed_;
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
