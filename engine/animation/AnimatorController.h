#pragma once
// The animator's state machine as data: parameters, clips, layers of states and transitions.
//
// Data asset (.asset): {"type": "AnimatorController", "fields": {
//   "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 1}],
//   "clips": [{"name": "DoorOpen", "length": 1.0, "loop": false,
//              "events": [{"functionName": "OnOpened", "time": 0.5}]}],
//   "layers": [{"name": "Base Layer", "defaultState": "Closed",
//     "states": [{"name": "Closed", "clip": "DoorIdle", "tag": "", "speed": 1, "speedParameter": ""}],
//     "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "Open", "mode": "If"}],
//                      "hasExitTime": false, "exitTime": 1, "duration": 0, "hasFixedDuration": true,
//                      "offset": 0, "canTransitionToSelf": true}]}]}}
// "from": "Any State" (or "Any") makes a transition from any state. Parameter types: Float, Int, Bool,
// Trigger; condition modes: If, IfNot, Greater, Less, Equals, NotEqual. A state without a clip lasts
// one second. Mistakes (unknown clip, state or parameter) are logged and the item is left out.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Assets.h"
#include "engine/core/EnumInfo.h"

namespace engine {

class Archive;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

template <>
struct EnumTable<AnimatorControllerParameterType> {
  using T = AnimatorControllerParameterType;
  static constexpr std::array members{EnumMember<T>{T::Float, "Float"}, EnumMember<T>{T::Int, "Int"},
                                      EnumMember<T>{T::Bool, "Bool"}, EnumMember<T>{T::Trigger, "Trigger"}};
};
template <>
struct EnumTable<AnimatorConditionMode> {
  using T = AnimatorConditionMode;
  static constexpr std::array members{EnumMember<T>{T::If, "If"},           EnumMember<T>{T::IfNot, "IfNot"},
                                      EnumMember<T>{T::Greater, "Greater"}, EnumMember<T>{T::Less, "Less"},
                                      EnumMember<T>{T::Equals, "Equals"},   EnumMember<T>{T::NotEqual, "NotEqual"}};
};

// Authored records; the fields after "compiled" are filled when the controller is loaded.
struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
  // compiled
  int nameHash = 0;
  void Serialize(Archive& a);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
  // compiled
  int parameterIndex = -1;
  void Serialize(Archive& a);
};

struct AnimatorStateTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;  // normalized time of the source state
  float duration = 0.f;  // seconds, or a fraction of the source state when !hasFixedDuration
  bool hasFixedDuration = true;
  float offset = 0.f;  // normalized start time in the destination
  bool canTransitionToSelf = true;  // any-state transitions only
  // compiled
  bool fromAnyState = false;
  int fromState = -1;
  int toState = -1;
  void Serialize(Archive& a);
};

struct AnimatorState {
  std::string name;
  std::string tag;
  std::string clip;  // a name from the controller's clips; empty for an empty state
  float speed = 1.f;
  std::string speedParameter;  // a Float parameter multiplying the speed; empty for none
  // compiled
  int clipIndex = -1;
  int speedParameterIndex = -1;
  int nameHash = 0;
  int fullPathHash = 0;
  int tagHash = 0;
  void Serialize(Archive& a);
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> transitions;
  // compiled
  int defaultStateIndex = -1;
  void Serialize(Archive& a);
};

class AnimatorController : public ScriptableObject {
 public:
  AnimatorController();
  ~AnimatorController() override;

  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
  // The clips the states play (the engine's RuntimeAnimatorController.animationClips), in file order.
  std::vector<AnimationClip*> animationClips() const;
  AnimationClip* clip(int index) const;

  // Lookups by hash (Animator::StringToHash); -1 when missing.
  int FindParameter(int nameHash) const;
  // A state of the layer by short name hash or full path hash ("Layer.State").
  int FindState(int layer, int hash) const;

  void Serialize(Archive& a) override;

 private:
  void Compile();

  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<std::unique_ptr<AnimationClip>> clips_;
  std::vector<AnimatorControllerLayer> layers_;
};

// The engine's base type of controllers; this engine has the one kind.
using RuntimeAnimatorController = AnimatorController;

}  // namespace engine
