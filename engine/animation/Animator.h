#pragma once
// Plays an AnimatorController's state machine, headless: parameters, states, transitions, clip
// events. Animators advance once per frame after Update (the PostUpdate hook) by Time::deltaTime()
// times speed (unscaled time with AnimatorUpdateMode::UnscaledTime, the fixed step with
// AnimatePhysics), so their events reach the object's components between Update and LateUpdate.
//
// Rules as the engine has them:
// - Parameters and states are addressed by name or by StringToHash(name); an unknown parameter logs
//   "Parameter 'x' does not exist." and changes nothing.
// - Triggers stay set until a transition that tests them is taken (or ResetTrigger).
// - Per layer and update at most one transition starts: first the transitions without exit time whose
//   conditions hold (any-state transitions first, then the current state's, in file order), else the
//   earliest exit time the state passes with its conditions met. An exit time below 1 is met once per
//   loop; an exit time of 1 or more stays met once passed. Time left over after an exit time goes to
//   the next state. Transitions with a duration cross-fade: the current state keeps playing (and firing
//   its events) until the duration is over; no other transition starts meanwhile.
// - The state changes made by Play take effect at once (the engine shows them at the next update).
// - Deactivating the object or disabling the animator forgets its state and parameters unless
//   keepAnimatorStateOnDisable; they start over from the controller's defaults when enabled again.
// - Root motion (applyRootMotion): the base layer's state moves the object by its clip's average
//   speed times the state's speed, its speed parameter and the animator's speed, turned by the
//   object's rotation (a cross-fade blends the two states). With a Rigidbody on the object the body
//   gets that velocity (kinematic: a MovePosition) in every fixed step before the simulation, so
//   contacts and triggers see the move; the vertical velocity stays the body's unless the clip
//   moves up or down. Without a Rigidbody the transform moves as the animator advances. A state
//   whose clip has no root motion leaves the body alone.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Archive;

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

template <>
struct EnumTable<AnimatorUpdateMode> {
  using T = AnimatorUpdateMode;
  static constexpr std::array members{EnumMember<T>{T::Normal, "Normal"},
                                      EnumMember<T>{T::AnimatePhysics, "AnimatePhysics"},
                                      EnumMember<T>{T::UnscaledTime, "UnscaledTime"}};
};

class AnimatorStateInfo {
 public:
  int fullPathHash() const { return fullPathHash_; }
  int shortNameHash() const { return shortNameHash_; }
  int tagHash() const { return tagHash_; }
  // Whole loops plus the fraction of the current one.
  float normalizedTime() const { return normalizedTime_; }
  // Seconds of one pass at the state's speed (the animator's speed not counted).
  float length() const { return length_; }
  float speed() const { return speed_; }
  float speedMultiplier() const { return speedMultiplier_; }
  bool loop() const { return loop_; }
  // The state's name, or its full path "Layer.State".
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;

 private:
  friend class Animator;
  int fullPathHash_ = 0, shortNameHash_ = 0, tagHash_ = 0;
  float normalizedTime_ = 0.f, length_ = 0.f, speed_ = 0.f, speedMultiplier_ = 0.f;
  bool loop_ = false;
};

class AnimatorClipInfo {
 public:
  AnimationClip* clip() const { return clip_; }
  float weight() const { return weight_; }

 private:
  friend class Animator;
  AnimationClip* clip_ = nullptr;
  float weight_ = 0.f;
};

class Animator : public Behaviour {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // Stable 32-bit FNV-1a hash of the name (the same name always gives the same id).
  static int StringToHash(std::string_view name);

  RuntimeAnimatorController* runtimeAnimatorController() const { return controller_.get(); }
  // Starts the new controller from its defaults when the animator is active and enabled.
  void set_runtimeAnimatorController(RuntimeAnimatorController* controller);
  // Playing a controller: it has one and is active and enabled (or kept its state).
  bool isInitialized() const;
  float speed() const { return speed_; }
  void set_speed(float v) { speed_ = v; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void set_updateMode(AnimatorUpdateMode m) { updateMode_ = m; }
  bool applyRootMotion() const { return applyRootMotion_; }
  void set_applyRootMotion(bool v) { applyRootMotion_ = v; }
  // The root motion's world velocity now (zero without root motion or applyRootMotion).
  Vector3 velocity() const;
  bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
  void set_keepAnimatorStateOnDisable(bool v) { keepStateOnDisable_ = v; }
  int layerCount() const;
  int parameterCount() const;

  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  // Moves toward value with critically damped smoothing over dampTime (Mathf::SmoothDamp).
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;

  bool HasState(int layerIndex, int stateID) const;
  // Layer -1: the first layer holding the state. normalizedTime kKeepTime: from the start unless the
  // state already plays, then from where it is.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
  // Back to the default states and the parameters' defaults.
  void Rebind();

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const;
  bool IsInTransition(int layerIndex) const;

  // Advances the state machine now by deltaTime seconds times speed (the engine's Animator.Update).
  void Advance(float deltaTime);
  // Engine internals: hands the root motion to the object's Rigidbody for the coming fixed step.
  void ApplyRootMotionToBody(float fixedDeltaTime);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Parameter {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.f;
    int i = 0;
    bool b = false;
    float velocity = 0.f;
  };
  struct Layer {
    int state = -1;
    double time = 0.0;  // normalized
    bool fresh = true;  // events at `time` itself not yet fired
    int next = -1;
    double nextTime = 0.0;
    bool nextFresh = true;
    bool inTransition = false;
    double transitionElapsed = 0.0;
    double transitionDuration = 0.0;
  };

  AnimatorController* LiveController() const;
  bool Ready(const char* what) const;
  void Initialize();
  Parameter* Param(int id, std::string_view name, AnimatorControllerParameterType type, const char* what);
  const Parameter* Param(int id, std::string_view name, AnimatorControllerParameterType type,
                         const char* what) const;
  void SetFloatDamped(int id, std::string_view name, float value, float dampTime, float deltaTime);
  void PlayHash(int hash, std::string_view name, int layer, float normalizedTime);
  float StateRate(const AnimatorState& s) const;
  double ClipLength(const AnimatorState& s) const;
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  // Calls the state's clip events between two normalized times; false when this animator stopped
  // playing or was told to play something else during an event.
  bool FireStateEvents(int layerIndex, int state, double from, double to, bool includeFrom);
  bool MoveCurrent(int layerIndex, double deltaTime);
  bool StepLayer(int layerIndex, double deltaTime);
  bool StepTransition(int layerIndex, double deltaTime);
  bool Begin(int layerIndex, const AnimatorStateTransition& t, double deltaTime);
  bool StillPlaying() const;
  // Local velocity of one state's clip at its current rate; false when the clip has no root motion.
  bool StateRootVelocity(int layerIndex, int state, Vector3& out) const;
  // The base layer's root velocity in world axes; false when nothing drives the body.
  bool RootVelocity(Vector3& out) const;

  Ref<AnimatorController> controller_;
  float speed_ = 1.f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool keepStateOnDisable_ = false;
  bool applyRootMotion_ = false;
  bool enabledNow_ = false;
  bool initialized_ = false;
  uint32_t epoch_ = 0;  // bumped whenever the state is replaced (Play, Rebind, a new controller)
  const AnimatorController* initializedFor_ = nullptr;
  std::vector<Parameter> parameters_;
  std::vector<Layer> layers_;
};

}  // namespace engine
