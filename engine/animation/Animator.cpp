/*
 * Runs an AnimatorController's state machine on a component and applies its root motion. Enabling
 * it copies the controller's parameters and layers into run-time arrays with the same indexes;
 * world hooks then call Advance, which takes each layer through StepLayer to a plain move, the
 * start of a transition or a running transition. Time in a state is normalized, 1.0 being one pass
 * of the clip, and is turned into seconds for events. Receivers called on the way may play, rebind
 * or destroy the animator, so after events fire epoch_ and a Ref to itself are checked, and false
 * unwinds the whole step.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/EnumField.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using PType = AnimatorControllerParameterType;

// Animators that are enabled on active objects, in the order they were enabled.
struct Registry {
  std::vector<Ref<Animator>> items;
  bool iterating = false;
};

Registry& R() {
  static Registry r;
  return r;
}

void Compact() {
  if (!R().iterating) std::erase_if(R().items, [](const Ref<Animator>& a) { return !a; });
}

void StepAll(bool fixedPhase) {
  Registry& r = R();
  r.iterating = true;
  const size_t n = r.items.size();
  for (size_t i = 0; i < n && i < r.items.size(); ++i) {
    Animator* a = r.items[i].get();
    if (!a) continue;
    const bool physics = a->updateMode() == AnimatorUpdateMode::AnimatePhysics;
    // Each animator is stepped in one phase alone: physics mode before the simulation step, the
    // other modes after Update.
    if (physics != fixedPhase) continue;
    const float dt = a->updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    World::Guard([&] { a->Advance(dt); });
  }
  r.iterating = false;
  Compact();
}

// Before each simulation step: physics-mode animators advance, then root motion reaches the bodies.
void PrePhysics() {
  StepAll(true);
  Registry& r = R();
  r.iterating = true;
  const float dt = Time::fixedDeltaTime();
  const size_t n = r.items.size();
  for (size_t i = 0; i < n && i < r.items.size(); ++i) {
    Animator* a = r.items[i].get();
    if (a && a->applyRootMotion()) World::Guard([&] { a->ApplyRootMotionToBody(dt); });
  }
  r.iterating = false;
  Compact();
}

void EnsureHooks() {
  static const bool once = [] {
    World::AddHook(World::Phase::PostUpdate, [] { StepAll(false); });
    World::AddHook(World::Phase::PrePhysics, [] { PrePhysics(); });
    World::OnReset([] { R().items.clear(); });
    return true;
  }();
  (void)once;
}

void Track(Animator* a) {
  EnsureHooks();
  for (auto& r : R().items)
    if (r.getUnchecked() == a) return;
  R().items.emplace_back(a);
}

void Untrack(Animator* a) {
  for (auto& r : R().items)
    if (r.getUnchecked() == a) r = nullptr;
  Compact();
}

std::string ParamLabel(int id, std::string_view name) {
  return name.empty() ? "Hash " + std::to_string(id) : std::string(name);
}

}  // namespace

// --- state info ---------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int h = Animator::StringToHash(name);
  return h == shortNameHash_ || h == fullPathHash_;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash_; }

// --- animator -----------------------------------------------------------------

int Animator::StringToHash(std::string_view name) {
  if (name.empty()) return 0;
  // This is 32-bit FNV-1a over the bytes, taken as unsigned so that text beyond ASCII hashes alike
  // on each platform. The result may be negative: "a" gives 0xE40C292C, which is -468965076.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

AnimatorController* Animator::LiveController() const { return controller_.get(); }

bool Animator::isInitialized() const {
  const AnimatorController* c = LiveController();
  // A controller that was replaced or destroyed fails here, because parameters_ and layers_ are
  // indexed by the one they were built from.
  return initialized_ && c && c == initializedFor_;
}

void Animator::set_runtimeAnimatorController(RuntimeAnimatorController* controller) {
  controller_ = controller;
  ++epoch_;
  if (enabledNow_) Initialize();
  else initialized_ = false;
}

int Animator::layerCount() const { return isInitialized() ? static_cast<int>(layers_.size()) : 0; }
int Animator::parameterCount() const { return isInitialized() ? static_cast<int>(parameters_.size()) : 0; }

void Animator::Initialize() {
  // Stops a step in progress, whose layer references die when layers_ is assigned below.
  ++epoch_;
  AnimatorController* c = LiveController();
  if (!c) {
    initialized_ = false;
    initializedFor_ = nullptr;
    return;
  }
  parameters_.clear();
  for (auto& p : c->parameters()) {
    Parameter v;
    v.type = p.type;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // A trigger starts unset whatever default the controller gives.
    v.b = p.type == PType::Trigger ? false : p.defaultBool;
    parameters_.push_back(v);
  }
  layers_.assign(c->layers().size(), Layer{});
  // A negative index means the layer has no state, and StepLayer then skips it.
  for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = c->layers()[i].defaultStateIndex;
  initialized_ = true;
  initializedFor_ = c;
}

void Animator::Rebind() {
  if (enabledNow_ || initialized_) Initialize();
}

void Animator::OnEnable() {
  enabledNow_ = true;
  Track(this);
  // With keepStateOnDisable_ set, the old layers and parameters are still valid and play goes on
  // from there.
  if (!isInitialized()) Initialize();
}

void Animator::OnDisable() {
  enabledNow_ = false;
  Untrack(this);
  if (!keepStateOnDisable_) {
    initialized_ = false;
    ++epoch_;
  }
}

void Animator::Serialize(Archive& a) {
  a("controller", controller_);
  a("speed", speed_);
  EnumField(a, "updateMode", updateMode_);
  a("keepAnimatorStateOnDisable", keepStateOnDisable_);
  a("applyRootMotion", applyRootMotion_);
}

bool Animator::Ready(const char* what) const {
  if (isInitialized()) return true;
  Debug::LogWarning("'" + name() + "' " + what + ": Animator is not playing an AnimatorController");
  return false;
}

const Animator::Parameter* Animator::Param(int id, std::string_view name, PType type, const char* what) const {
  if (!Ready(what)) return nullptr;
  const int index = LiveController()->FindParameter(id);
  if (index < 0) {
    Debug::LogWarning("Parameter '" + ParamLabel(id, name) + "' does not exist.");
    return nullptr;
  }
  const Parameter& p = parameters_[index];
  // The Bool calls also work on a trigger, but the trigger calls refuse a Bool.
  const bool fits = p.type == type || (type == PType::Bool && p.type == PType::Trigger);
  if (!fits) {
    Debug::LogWarning("Parameter '" + ParamLabel(id, name) + "' is a " + EnumToString(p.type) + ", not a " +
                      EnumToString(type) + " (" + what + ").");
    return nullptr;
  }
  return &p;
}

Animator::Parameter* Animator::Param(int id, std::string_view name, PType type, const char* what) {
  return const_cast<Parameter*>(static_cast<const Animator*>(this)->Param(id, name, type, what));
}

// The trigger stays set until a transition that tests it begins, ResetTrigger or SetBool clears
// it, or the animator is initialized again.
void Animator::SetTrigger(std::string_view n) { if (auto* p = Param(StringToHash(n), n, PType::Trigger, "SetTrigger")) p->b = true; }
void Animator::SetTrigger(int id) { if (auto* p = Param(id, {}, PType::Trigger, "SetTrigger")) p->b = true; }
void Animator::ResetTrigger(std::string_view n) { if (auto* p = Param(StringToHash(n), n, PType::Trigger, "ResetTrigger")) p->b = false; }
void Animator::ResetTrigger(int id) { if (auto* p = Param(id, {}, PType::Trigger, "ResetTrigger")) p->b = false; }
void Animator::SetBool(std::string_view n, bool v) { if (auto* p = Param(StringToHash(n), n, PType::Bool, "SetBool")) p->b = v; }
void Animator::SetBool(int id, bool v) { if (auto* p = Param(id, {}, PType::Bool, "SetBool")) p->b = v; }
bool Animator::GetBool(std::string_view n) const {
  const Parameter* p = Param(StringToHash(n), n, PType::Bool, "GetBool");
  return p && p->b;
}
bool Animator::GetBool(int id) const {
  const Parameter* p = Param(id, {}, PType::Bool, "GetBool");
  return p && p->b;
}
void Animator::SetFloat(std::string_view n, float v) {
  if (auto* p = Param(StringToHash(n), n, PType::Float, "SetFloat")) {
    p->f = v;
    p->velocity = 0.f;
  }
}
void Animator::SetFloat(int id, float v) {
  if (auto* p = Param(id, {}, PType::Float, "SetFloat")) {
    p->f = v;
    p->velocity = 0.f;
  }
}
void Animator::SetFloat(std::string_view n, float v, float dampTime, float deltaTime) {
  SetFloatDamped(StringToHash(n), n, v, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float v, float dampTime, float deltaTime) { SetFloatDamped(id, {}, v, dampTime, deltaTime); }
void Animator::SetFloatDamped(int id, std::string_view n, float value, float dampTime, float deltaTime) {
  Parameter* p = Param(id, n, PType::Float, "SetFloat");
  if (!p) return;
  // Negated so that NaN too sets the value at once.
  if (!(dampTime > 0.f)) {
    p->f = value;
    p->velocity = 0.f;
    return;
  }
  // Moves only part of the way per call, with the speed kept in the parameter, so the caller
  // repeats it each frame until the target is reached.
  p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, Mathf::Infinity, deltaTime);
}
float Animator::GetFloat(std::string_view n) const {
  const Parameter* p = Param(StringToHash(n), n, PType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
float Animator::GetFloat(int id) const {
  const Parameter* p = Param(id, {}, PType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
void Animator::SetInteger(std::string_view n, int v) { if (auto* p = Param(StringToHash(n), n, PType::Int, "SetInteger")) p->i = v; }
void Animator::SetInteger(int id, int v) { if (auto* p = Param(id, {}, PType::Int, "SetInteger")) p->i = v; }
int Animator::GetInteger(std::string_view n) const {
  const Parameter* p = Param(StringToHash(n), n, PType::Int, "GetInteger");
  return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
  const Parameter* p = Param(id, {}, PType::Int, "GetInteger");
  return p ? p->i : 0;
}

bool Animator::HasState(int layerIndex, int stateID) const {
  const AnimatorController* c = LiveController();
  return c && c->FindState(layerIndex, stateID) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  PlayHash(StringToHash(stateName), stateName, layer, normalizedTime);
}
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  PlayHash(stateNameHash, {}, layer, normalizedTime);
}

void Animator::PlayHash(int hash, std::string_view stateName, int layer, float normalizedTime) {
  if (!Ready("Play")) return;
  const AnimatorController* c = LiveController();
  int layerIndex = -1, state = -1;
  if (layer == -1) {
    // Takes the first layer holding the state; layerIndex is that layer when the loop ends with a
    // state found.
    for (int l = 0; l < static_cast<int>(layers_.size()) && state < 0; ++l) {
      state = c->FindState(l, hash);
      layerIndex = l;
    }
  } else if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Debug::LogWarning("'" + name() + "' Play: Invalid Layer Index '" + std::to_string(layer) + "'");
    return;
  } else {
    layerIndex = layer;
    state = c->FindState(layer, hash);
  }
  if (state < 0) {
    Debug::LogWarning("'" + name() + "' Animator.GotoState: State could not be found (" +
                      (stateName.empty() ? "Hash " + std::to_string(hash) : std::string(stateName)) + ")");
    return;
  }
  Layer& L = layers_[layerIndex];
  // Minus infinity means no start time was asked for: a state already playing is left alone, a
  // different one starts at 0, and a transition out of the same state is cancelled with its time
  // kept. Other non-finite values count as 0.
  if (std::isinf(normalizedTime) && normalizedTime < 0.f) {
    if (L.state == state && !L.inTransition) return;
    if (L.state != state) L.time = 0.0;
  } else {
    L.time = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
  }
  L.state = state;
  // Lets an event or an exit time lying exactly at the start time be met.
  L.fresh = true;
  L.inTransition = false;
  L.next = -1;
  // A Play from an event receiver makes the running step return, so it can't overwrite the new
  // state.
  ++epoch_;
}

double Animator::ClipLength(const AnimatorState& s) const {
  const AnimationClip* clip = LiveController()->clip(s.clipIndex);
  // A state without a clip runs as if it had one of one second, and very short clips count as a
  // millisecond so StateRate does not divide by 0.
  if (!clip) return 1.0;
  return clip->length() > 1e-3f ? clip->length() : 1e-3;
}

// Passes per second: speed 2 with multiplier 1 on a 4 second clip gives 0.5. speed_ is left out
// because Advance has already put it into the delta time.
float Animator::StateRate(const AnimatorState& s) const {
  const float mult = s.speedParameterIndex >= 0 ? parameters_[s.speedParameterIndex].f : 1.f;
  return static_cast<float>(s.speed * mult / ClipLength(s));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  if (!isInitialized()) return info;
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) {
    Debug::LogError("'" + name() + "' GetCurrentAnimatorStateInfo: Invalid Layer Index '" + std::to_string(layerIndex) + "'");
    return info;
  }
  const Layer& L = layers_[layerIndex];
  if (L.state < 0) return info;
  const AnimatorController* c = LiveController();
  const AnimatorState& s = c->layers()[layerIndex].states[L.state];
  const float mult = s.speedParameterIndex >= 0 ? parameters_[s.speedParameterIndex].f : 1.f;
  const double len = ClipLength(s);
  const double factor = std::fabs(s.speed * mult);
  info.fullPathHash_ = s.fullPathHash;
  info.shortNameHash_ = s.nameHash;
  info.tagHash_ = s.tagHash;
  info.normalizedTime_ = static_cast<float>(L.time);
  // A 3 second clip at speed 2 and multiplier 0.75 lasts 2 seconds; a stopped state reports the
  // plain clip length.
  info.length_ = static_cast<float>(factor > 0.0 ? len / factor : len);
  info.speed_ = s.speed;
  info.speedMultiplier_ = mult;
  const AnimationClip* clip = c->clip(s.clipIndex);
  info.loop_ = clip && clip->isLooping();
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
  std::vector<AnimatorClipInfo> out;
  if (!isInitialized()) return out;
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) {
    Debug::LogError("'" + name() + "' GetCurrentAnimatorClipInfo: Invalid Layer Index '" + std::to_string(layerIndex) + "'");
    return out;
  }
  const Layer& L = layers_[layerIndex];
  if (L.state < 0) return out;
  const AnimatorController* c = LiveController();
  AnimationClip* clip = c->clip(c->layers()[layerIndex].states[L.state].clipIndex);
  if (!clip) return out;
  AnimatorClipInfo info;
  info.clip_ = clip;
  // The share falls as the transition runs: 0.1 of 0.4 seconds gives 0.75. The incoming clip is
  // not listed.
  info.weight_ = L.inTransition && L.transitionDuration > 0.0
                     ? static_cast<float>(1.0 - std::min(1.0, L.transitionElapsed / L.transitionDuration))
                     : 1.f;
  out.push_back(info);
  return out;
}

bool Animator::IsInTransition(int layerIndex) const {
  if (!isInitialized() || layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return false;
  return layers_[layerIndex].inTransition;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  // All conditions must hold, so a transition without conditions passes.
  for (const AnimatorCondition& c : t.conditions) {
    const Parameter& p = parameters_[c.parameterIndex];
    const float v = p.type == PType::Float ? p.f : static_cast<float>(p.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::StillPlaying() const { return enabledNow_ && isInitialized(); }

bool Animator::FireStateEvents(int layerIndex, int state, double from, double to, bool includeFrom) {
  const AnimatorController* c = LiveController();
  const AnimatorState& s = c->layers()[layerIndex].states[state];
  const AnimationClip* clip = c->clip(s.clipIndex);
  if (!clip || clip->events().empty()) return true;
  const double len = ClipLength(s);
  Ref<Animator> self(this);
  const uint32_t epoch = epoch_;
  // Normalized time becomes seconds: 0.25 to 0.5 of a 2 second clip asks for the events between
  // 0.5 and 1.
  clip->FireEvents(gameObject(), from * len, to * len, includeFrom, clip->isLooping());
  // False means a receiver destroyed, disabled, rebuilt or redirected this animator, and callers
  // must return without using their references.
  return self && epoch_ == epoch && StillPlaying();
}

bool Animator::MoveCurrent(int layerIndex, double deltaTime) {
  Layer& L = layers_[layerIndex];
  // Leaves fresh set, so an event at the start still fires once time moves.
  if (deltaTime == 0.0) return true;
  const AnimatorState& s = LiveController()->layers()[layerIndex].states[L.state];
  const double from = L.time;
  const double to = from + StateRate(s) * deltaTime;
  const bool includeFrom = L.fresh;
  // Stored before the events fire, because a receiver may set a new time through Play.
  L.time = to;
  L.fresh = false;
  return FireStateEvents(layerIndex, L.state, from, to, includeFrom);
}

bool Animator::StepTransition(int layerIndex, double deltaTime) {
  if (deltaTime == 0.0) return true;
  // The state being left keeps moving and fires its events ahead of the incoming one's.
  if (!MoveCurrent(layerIndex, deltaTime)) return false;
  Layer& L = layers_[layerIndex];
  const AnimatorState& s = LiveController()->layers()[layerIndex].states[L.next];
  const double from = L.nextTime;
  const double to = from + StateRate(s) * deltaTime;
  const bool includeFrom = L.nextFresh;
  L.nextTime = to;
  L.nextFresh = false;
  if (!FireStateEvents(layerIndex, L.next, from, to, includeFrom)) return false;
  Layer& after = layers_[layerIndex];
  after.transitionElapsed += std::fabs(deltaTime);
  // The small margin absorbs rounding: ten steps of 0.1 add up to slightly under 1.
  if (after.transitionElapsed + 1e-9 >= after.transitionDuration) {
    after.state = after.next;
    after.time = after.nextTime;
    after.fresh = after.nextFresh;
    after.inTransition = false;
    after.next = -1;
  }
  return true;
}

bool Animator::Begin(int layerIndex, const AnimatorStateTransition& t, double deltaTime) {
  // Uses up the triggers this transition tested, so a later layer or step does not react to them
  // again.
  for (const AnimatorCondition& c : t.conditions)
    if (parameters_[c.parameterIndex].type == PType::Trigger) parameters_[c.parameterIndex].b = false;
  Layer& L = layers_[layerIndex];
  double duration = t.duration;
  if (!t.hasFixedDuration) {
    const AnimatorState& src = LiveController()->layers()[layerIndex].states[L.state];
    const double rate = std::fabs(StateRate(src));
    // A relative duration is a share of the source state's pass: 0.25 at a rate of 0.5 passes per
    // second lasts 0.5 seconds. A source standing still gives no length to scale, so the switch is
    // immediate.
    duration = rate > 0.0 ? t.duration / rate : 0.0;
  }
  // No blend: the target becomes current at its offset and spends the remaining time there.
  if (duration <= 0.0) {
    L.state = t.toState;
    L.time = t.offset;
    L.fresh = true;
    L.inTransition = false;
    L.next = -1;
    return MoveCurrent(layerIndex, deltaTime);
  }
  L.next = t.toState;
  L.nextTime = t.offset;
  L.nextFresh = true;
  L.inTransition = true;
  L.transitionElapsed = 0.0;
  L.transitionDuration = duration;
  return StepTransition(layerIndex, deltaTime);
}

bool Animator::StepLayer(int layerIndex, double deltaTime) {
  const AnimatorController* c = LiveController();
  const Layer& L = layers_[layerIndex];
  if (L.state < 0) return true;
  // Conditions do not interrupt a running transition; no other one is looked at until it ends.
  if (L.inTransition) return StepTransition(layerIndex, deltaTime);
  const AnimatorControllerLayer& def = c->layers()[layerIndex];
  auto applies = [&](const AnimatorStateTransition& t, bool anyPass) {
    if (anyPass != t.fromAnyState) return false;
    // An any-state transition into the current state would restart it on each step its conditions
    // hold, so it needs canTransitionToSelf.
    if (t.fromAnyState) return t.canTransitionToSelf || t.toState != L.state;
    return t.fromState == L.state;
  };
  // Transitions on conditions alone, at the start of the update.
  for (bool anyPass : {true, false})
    for (const AnimatorStateTransition& t : def.transitions)
      if (!t.hasExitTime && applies(t, anyPass) && ConditionsHold(t)) {
        // Any-state transitions come first, then list order, and the first match takes the whole
        // step.
        const AnimatorStateTransition chosen = t;
        return Begin(layerIndex, chosen, deltaTime);
      }
  // The earliest exit time passed during this update.
  const AnimatorState& s = def.states[L.state];
  const double rate = StateRate(s);
  const double prev = L.time;
  const double cur = prev + rate * deltaTime;
  const AnimatorStateTransition* best = nullptr;
  double bestAt = 0.0;
  for (bool anyPass : {true, false})
    for (const AnimatorStateTransition& t : def.transitions) {
      if (!t.hasExitTime || !applies(t, anyPass)) continue;
      const double e = t.exitTime;
      double at;
      // Below 1 the exit time recurs in each pass. With prev 2.3, exit time 0.75 and cur 2.8, the
      // first guess 1.75 moves up to 2.75, which is inside the step. A moment equal to prev
      // belonged to the step before, unless the state was just entered.
      if (e < 1.0) {
        at = std::floor(prev - e) + e;
        while (at < prev || (at == prev && !L.fresh)) at += 1.0;
        if (at > cur) continue;
      } else {
        // From 1 upwards it is a single threshold that stays open once passed: from 0.9 to 1.1 an
        // exit time of 1 is taken at 1.0, and with prev 1.2 right at 1.2.
        if (cur < e && !(prev >= e)) continue;
        at = std::max(prev, e);
      }
      if (!ConditionsHold(t)) continue;
      // The strict comparison leaves a tie with the earlier candidate, so any-state transitions
      // win it.
      if (!best || at < bestAt) {
        best = &t;
        bestAt = at;
      }
    }
  if (!best) return MoveCurrent(layerIndex, deltaTime);
  // A copy, as event receivers run before Begin reads it.
  const AnimatorStateTransition chosen = *best;
  // Seconds needed to reach the exit point: from 0.9 to 1.0 at rate 0.5 takes 0.2, so a 0.3 second
  // step leaves 0.1 for the transition.
  const double used = rate != 0.0 ? (bestAt - prev) / rate : 0.0;
  Layer& M = layers_[layerIndex];
  const bool includeFrom = M.fresh;
  M.time = bestAt;
  M.fresh = false;
  // The old state's events up to the exit point fire before the switch.
  if (!FireStateEvents(layerIndex, M.state, prev, bestAt, includeFrom)) return false;
  return Begin(layerIndex, chosen, std::max(0.0, deltaTime - used));
}

bool Animator::StateRootVelocity(int layerIndex, int state, Vector3& out) const {
  const AnimatorState& s = LiveController()->layers()[layerIndex].states[state];
  const AnimationClip* clip = LiveController()->clip(s.clipIndex);
  // False tells RootVelocity that the clip drives nothing, unlike a zero speed, which holds the
  // body still.
  if (!clip || !clip->hasRootMotion()) return false;
  const float mult = s.speedParameterIndex >= 0 ? parameters_[s.speedParameterIndex].f : 1.f;
  out = clip->averageSpeed() * (s.speed * mult * speed_);
  return true;
}

bool Animator::RootVelocity(Vector3& out) const {
  if (!applyRootMotion_ || !StillPlaying() || layers_.empty()) return false;
  // Only the first layer moves the object.
  const Layer& L = layers_[0];
  if (L.state < 0) return false;
  Vector3 from, to;
  const bool drivesFrom = StateRootVelocity(0, L.state, from);
  Vector3 local = from;
  bool drives = drivesFrom;
  if (L.inTransition && L.next >= 0) {
    const bool drivesTo = StateRootVelocity(0, L.next, to);
    const double w = L.transitionDuration > 0.0 ? std::min(1.0, L.transitionElapsed / L.transitionDuration) : 1.0;
    // A side without root motion blends as zero: leaving 4 forward for such a state, 0.1 of 0.4
    // seconds in, gives 3.
    local = Vector3::Lerp(drivesFrom ? from : Vector3::zero(), drivesTo ? to : Vector3::zero(), static_cast<float>(w));
    drives = drivesFrom || drivesTo;
  }
  if (!drives) return false;
  out = transform()->rotation() * local;
  return true;
}

Vector3 Animator::velocity() const {
  Vector3 v;
  return RootVelocity(v) ? v : Vector3::zero();
}

void Animator::ApplyRootMotionToBody(float fixedDeltaTime) {
  Rigidbody* body = GetComponent<Rigidbody>();
  Vector3 v;
  if (!body || !RootVelocity(v)) return;
  if (body->isKinematic()) {
    body->MovePosition(body->position() + v * fixedDeltaTime);
    return;
  }
  // Gravity and landing keep the vertical speed unless the clip itself moves up or down.
  if (v.y == 0.f) v.y = body->velocity().y;
  body->set_velocity(v);
}

void Animator::Advance(float deltaTime) {
  if (!StillPlaying() || !std::isfinite(deltaTime)) return;
  Ref<Animator> self(this);
  // A negative speed_ runs the layers backwards. With a zero step, transitions on conditions can
  // still begin.
  const double dt = static_cast<double>(deltaTime) * speed_;
  // Without a body the transform carries the motion of the state as it was during this step.
  if (applyRootMotion_ && !GetComponent<Rigidbody>()) {
    Vector3 v;
    // Uses deltaTime, as RootVelocity already includes speed_: at speed 2 and 3 units per second,
    // half a second moves 3 units; dt would double that.
    if (RootVelocity(v)) transform()->set_position(transform()->position() + v * deltaTime);
  }
  for (size_t i = 0; i < layers_.size(); ++i) {
    // False may mean this object is gone, so nothing of it is read again.
    if (!StepLayer(static_cast<int>(i), dt)) return;
    if (!self || !StillPlaying()) return;
  }
}

}  // namespace engine
