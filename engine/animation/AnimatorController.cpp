/*
 * Reads and writes a state-machine asset, and after a read resolves the names in it to hashes and
 * vector indexes. Serialize loads parameters, clips and layers; Compile then links states to clips
 * and parameters, and transitions to states and parameters. The indexes are positions in those
 * vectors, so adding, removing or reordering entries afterwards calls for another Compile. A state
 * with a bad reference stays, with index -1 in its place, while a transition with one is dropped.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/core/EnumField.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {


namespace {

// Compile tests this before looking up a state name, so a state that is itself called "Any" can be
// a transition's target but not its source.
bool IsAnyState(const std::string& s) { return s == "Any State" || s == "AnyState" || s == "Any"; }

// Decides which tests a parameter type allows: a Trigger can't be tested for being unset, and a
// Float has no equality test. A type value outside the four named ones falls through the switch
// and fits nothing.
bool ConditionFits(AnimatorControllerParameterType type, AnimatorConditionMode mode) {
  using P = AnimatorControllerParameterType;
  using M = AnimatorConditionMode;
  switch (type) {
    case P::Trigger: return mode == M::If;
    case P::Bool: return mode == M::If || mode == M::IfNot;
    case P::Float: return mode == M::Greater || mode == M::Less;
    case P::Int: return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
  }
  return false;
}

}  // namespace

void AnimatorControllerParameter::Serialize(Archive& a) {
  a("name", name);
  EnumField(a, "type", type);
  Json& node = a.node();
  if (a.writing()) {
    switch (type) {
      case AnimatorControllerParameterType::Float: node["default"] = ShortestFloat(defaultFloat); break;
      case AnimatorControllerParameterType::Int: node["default"] = defaultInt; break;
      default: node["default"] = defaultBool; break;
    }
    return;
  }
  // Reading goes by the JSON value's own kind, not by the declared type. A missing default keeps
  // the values the record already has.
  auto it = node.find("default");
  if (it == node.end()) return;
  if (it->is_boolean()) {
    defaultBool = it->get<bool>();
  } else if (it->is_number()) {
    // A number fills all three defaults: 2.7 gives float 2.7, int 2 and bool true. The int is
    // taken from a double because a float can't hold every large integer; 16777217 would become
    // 16777216.
    defaultFloat = it->get<float>();
    defaultInt = static_cast<int>(it->get<double>());
    defaultBool = defaultFloat != 0.f;
  } else {
    a.Error("field 'default' has the wrong type");
  }
}

void AnimatorCondition::Serialize(Archive& a) {
  a("parameter", parameter);
  EnumField(a, "mode", mode);
  a("threshold", threshold);
}

void AnimatorStateTransition::Serialize(Archive& a) {
  a("from", from);
  a("to", to);
  a("conditions", conditions);
  a("hasExitTime", hasExitTime);
  a("exitTime", exitTime);
  a("duration", duration);
  a("hasFixedDuration", hasFixedDuration);
  a("offset", offset);
  a("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorState::Serialize(Archive& a) {
  a("name", name);
  a("tag", tag);
  a("clip", clip);
  a("speed", speed);
  a("speedParameter", speedParameter);
}

void AnimatorControllerLayer::Serialize(Archive& a) {
  a("name", name);
  a("defaultState", defaultState);
  a("states", states);
  a("transitions", transitions);
}

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// The pointers are borrowed: the controller owns the clips, and reading a new clips array destroys
// them.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
  std::vector<AnimationClip*> out;
  out.reserve(clips_.size());
  for (auto& c : clips_) out.push_back(c.get());
  return out;
}

// An index out of range gives null, so a state's clipIndex of -1 can be passed in directly.
AnimationClip* AnimatorController::clip(int index) const {
  return index >= 0 && index < static_cast<int>(clips_.size()) ? clips_[index].get() : nullptr;
}

// The first match wins, which decides between parameters with equal hashes.
int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

void AnimatorController::Serialize(Archive& a) {
  a("parameters", parameters_);
  Json& node = a.node();
  if (a.writing()) {
    Json clips = Json::array();
    for (auto& c : clips_) {
      // Each clip gets its own JSON object and child archive, sharing the parent's references. The
      // name is written here, next to the fields the clip writes itself.
      Json j = Json::object();
      j["name"] = c->name();
      Archive child(Archive::Mode::Write, j, a.references());
      c->Serialize(child);
      clips.push_back(std::move(j));
    }
    node["clips"] = std::move(clips);
  } else if (auto it = node.find("clips"); it != node.end()) {
    if (!it->is_array()) {
      a.Error("field 'clips' has the wrong type");
    } else {
      clips_.clear();
      for (auto& item : *it) {
        if (!item.is_object()) {
          a.Error("a clip is not an object");
          continue;
        }
        auto c = std::make_unique<AnimationClip>();
        c->set_name(item.value("name", std::string("Clip")));
        Archive child(Archive::Mode::Read, item, a.references());
        c->Serialize(child);
        // The child archive holds its own errors; they are copied to the parent with the clip's
        // name in front, so a report shows which clip failed.
        for (auto& e : child.errors()) a.Error("clip '" + c->name() + "': " + e);
        clips_.push_back(std::move(c));
      }
    }
  }
  a("layers", layers_);
  // Must come after all three lists are read, since layers refer to clips and parameters by name.
  if (a.reading()) Compile();
}

// Parameter hashes are filled first because FindParameter, used below for speed parameters and
// conditions, compares them.
void AnimatorController::Compile() {
  const std::string who = "AnimatorController '" + name() + "': ";
  for (auto& p : parameters_) p.nameHash = Animator::StringToHash(p.name);
  for (size_t i = 0; i < parameters_.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters_[i].nameHash == parameters_[j].nameHash)
        Debug::LogWarning(who + "parameter '" + parameters_[i].name + "' is declared twice; the first one is used");
  // With clips of the same name, the first in file order is taken.
  auto clipIndex = [&](const std::string& n) {
    for (size_t i = 0; i < clips_.size(); ++i)
      if (clips_[i]->name() == n) return static_cast<int>(i);
    return -1;
  };
  for (auto& layer : layers_) {
    for (auto& s : layer.states) {
      s.nameHash = Animator::StringToHash(s.name);
      // State "Closed" in layer "Base Layer" gets one hash for "Closed" and one for "Base
      // Layer.Closed"; FindState accepts either.
      s.fullPathHash = Animator::StringToHash(layer.name + "." + s.name);
      s.tagHash = Animator::StringToHash(s.tag);
      s.clipIndex = -1;
      if (!s.clip.empty()) {
        s.clipIndex = clipIndex(s.clip);
        if (s.clipIndex < 0) Debug::LogError(who + "state '" + s.name + "' plays unknown clip '" + s.clip + "'");
      }
      s.speedParameterIndex = -1;
      if (!s.speedParameter.empty()) {
        s.speedParameterIndex = FindParameter(Animator::StringToHash(s.speedParameter));
        if (s.speedParameterIndex < 0 ||
            parameters_[s.speedParameterIndex].type != AnimatorControllerParameterType::Float) {
          Debug::LogError(who + "state '" + s.name + "': speed parameter '" + s.speedParameter +
                          "' is not a Float parameter");
          // Also clears an index that was found but belongs to a parameter of another type, so any
          // index other than -1 refers to a Float.
          s.speedParameterIndex = -1;
        }
      }
    }
    auto stateIndex = [&](const std::string& n) {
      for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == n) return static_cast<int>(i);
      return -1;
    };
    // The first state is the fallback for both an empty and an unknown default name; -1 remains
    // only when the layer has no states.
    layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      const int d = stateIndex(layer.defaultState);
      if (d < 0) Debug::LogError(who + "layer '" + layer.name + "': unknown default state '" + layer.defaultState + "'");
      else layer.defaultStateIndex = d;
    }
    // Collects the usable transitions in file order, which sets their precedence. Each one kept
    // has a valid target, a valid source unless it starts from any state, and conditions whose
    // parameters exist and fit their modes.
    std::vector<AnimatorStateTransition> kept;
    for (auto& t : layer.transitions) {
      const std::string what = who + "transition '" + t.from + "' -> '" + t.to + "': ";
      t.fromAnyState = IsAnyState(t.from);
      t.fromState = t.fromAnyState ? -1 : stateIndex(t.from);
      t.toState = stateIndex(t.to);
      if ((!t.fromAnyState && t.fromState < 0) || t.toState < 0) {
        Debug::LogError(what + "unknown state");
        continue;
      }
      // The loop goes on after a bad condition, so one load logs every mistake in the transition.
      bool ok = true;
      for (auto& c : t.conditions) {
        c.parameterIndex = FindParameter(Animator::StringToHash(c.parameter));
        if (c.parameterIndex < 0) {
          Debug::LogError(what + "unknown parameter '" + c.parameter + "'");
          ok = false;
        } else if (!ConditionFits(parameters_[c.parameterIndex].type, c.mode)) {
          Debug::LogError(what + "condition mode " + EnumToString(c.mode) + " does not fit the " +
                          EnumToString(parameters_[c.parameterIndex].type) + " parameter '" + c.parameter + "'");
          ok = false;
        }
      }
      if (!ok) continue;
      if (t.conditions.empty() && !t.hasExitTime) {
        Debug::LogWarning(what + "needs at least one condition or an exit time; it is ignored");
        continue;
      }
      kept.push_back(std::move(t));
    }
    layer.transitions = std::move(kept);
  }
}

}  // namespace engine
