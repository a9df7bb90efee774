/*
 * Plays named clip states on a component and steps them by frame time after Update. Enabling a
 * component puts it in a registry, whose PostUpdate hook calls Advance; that walks the enabled
 * states, moves each state's time and has its clip call the events passed on the way. Those
 * receivers may stop, remove or destroy what is being stepped, so the code stores the new time
 * first and afterwards checks a Ref to itself and epoch_ before touching a state again. fresh_
 * marks a time not yet stepped from, so an event exactly there still fires.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EnumField.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct Registry {
  std::vector<Ref<Animation>> items;
  // While true, Compact leaves null entries in place so the indexes of the running pass stay
  // valid.
  bool iterating = false;
};

Registry& R() {
  static Registry r;
  return r;
}

void Compact() {
  if (!R().iterating) std::erase_if(R().items, [](const Ref<Animation>& a) { return !a; });
}

void StepAll() {
  Registry& r = R();
  r.iterating = true;
  // The count is taken before the pass, so a component enabled by a receiver waits for the next
  // pass; the second bound covers a world reset that clears the list midway.
  const size_t n = r.items.size();
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < n && i < r.items.size(); ++i)
    if (Animation* a = r.items[i].get()) World::Guard([&] { a->Advance(dt); });
  r.iterating = false;
  Compact();
}

void EnsureHooks() {
  static const bool once = [] {
    World::AddHook(World::Phase::PostUpdate, [] { StepAll(); });
    World::OnReset([] { R().items.clear(); });
    return true;
  }();
  (void)once;
}

void Track(Animation* a) {
  EnsureHooks();
  for (auto& r : R().items)
    if (r.getUnchecked() == a) return;
  R().items.emplace_back(a);
}

void Untrack(Animation* a) {
  // The entry is nulled rather than erased, because a receiver may disable a component in the
  // middle of StepAll.
  for (auto& r : R().items)
    if (r.getUnchecked() == a) r = nullptr;
  Compact();
}

}  // namespace

// --- state --------------------------------------------------------------------

void AnimationState::set_time(float t) {
  time_ = std::isfinite(t) ? t : 0.0;
  fresh_ = true;
}

// Counts passes, not a 0 to 1 phase: 5 seconds into a looping 2 second clip gives 2.5. A zero
// length gives 0 instead of dividing.
float AnimationState::normalizedTime() const {
  const float len = length();
  return len > 0.f ? static_cast<float>(time_ / len) : 0.f;
}

void AnimationState::set_normalizedTime(float t) { set_time(t * length()); }

void AnimationState::set_enabled(bool v) {
  if (v && !enabled_) fresh_ = true;
  enabled_ = v;
}

// --- component ----------------------------------------------------------------

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::set_clip(AnimationClip* c) {
  clip_ = c;
  if (c && !Find(c->name())) AddClip(c, c->name());
}

void Animation::set_wrapMode(WrapMode m) {
  wrapMode_ = m;
  for (auto& s : states_) s->wrapMode_ = m;
}

AnimationState* Animation::Find(std::string_view name) const {
  for (auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

AnimationState* Animation::state(std::string_view name) { return Find(name); }

AnimationClip* Animation::GetClip(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s ? s->clip() : nullptr;
}

int Animation::GetClipCount() const { return static_cast<int>(states_.size()); }

void Animation::AddClip(AnimationClip* clip, std::string newName) {
  if (!IsAlive(clip)) {
    Debug::LogError("'" + name() + "' Animation.AddClip: the clip is null");
    return;
  }
  if (AnimationState* existing = Find(newName)) {
    // A playing state goes on playing with the new clip from 0, and keeps its own speed and wrap
    // mode.
    existing->clip_ = clip;
    existing->time_ = 0.0;
    existing->fresh_ = true;
  } else {
    auto s = std::make_unique<AnimationState>();
    s->name_ = std::move(newName);
    s->clip_ = clip;
    s->wrapMode_ = wrapMode_;
    states_.push_back(std::move(s));
  }
  if (std::find(clips_.begin(), clips_.end(), Ref<AnimationClip>(clip)) == clips_.end()) clips_.emplace_back(clip);
}

void Animation::RemoveClip(std::string_view name) {
  // Makes a running Advance stop, since the state it holds may be the one destroyed here.
  ++epoch_;
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name_ == name; });
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s && s->enabled_;
}

bool Animation::Play(PlayMode mode) {
  if (!clip_) {
    Debug::LogWarning("'" + name() + "' Animation.Play: Default clip could not be found in attached animations list.");
    return false;
  }
  return Play(clip_->name(), mode);
}

bool Animation::Play(std::string_view stateName, PlayMode) {
  AnimationState* s = Find(stateName);
  if (!s) {
    Debug::LogWarning("'" + name() + "' The animation state " + std::string(stateName) +
                      " could not be played because it couldn't be found!");
    return false;
  }
  for (auto& other : states_)
    if (other.get() != s && other->enabled_) other->Halt();
  // A state paused through set_enabled(false) resumes from its kept time, while a halted one
  // starts at 0.
  if (!s->enabled_) {
    s->enabled_ = true;
    s->fresh_ = true;
  }
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) s->Halt();
}

void Animation::Stop(std::string_view stateName) {
  if (AnimationState* s = Find(stateName)) s->Halt();
}

void Animation::Rewind() {
  for (auto& s : states_) {
    s->time_ = 0.0;
    s->fresh_ = true;
  }
}

WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
  WrapMode m = s.wrapMode_;
  if (m == WrapMode::Default && s.clip()) m = s.clip()->wrapMode();
  if (m == WrapMode::Default) m = s.clip() && s.clip()->isLooping() ? WrapMode::Loop : WrapMode::Once;
  return m;
}

bool Animation::Alive() const { return enabledNow_ && gameObject() && gameObject()->activeInHierarchy(); }

bool Animation::AdvanceState(AnimationState& s, double deltaTime) {
  const double step = deltaTime * s.speed_;
  if (step == 0.0) return true;
  const WrapMode wrap = EffectiveWrap(s);
  const bool looping = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
  const double len = s.length();
  const double from = s.time_;
  double to = from + step;
  const bool includeFrom = s.fresh_;
  s.fresh_ = false;
  bool ended = false;
  // With length 2, time 1.9 and step 0.2, the end at 2 is passed: events in (1.9, 2] fire and the
  // state halts. Backwards the end is 0.
  if (wrap == WrapMode::Once && (step > 0.0 ? to >= len : to <= 0.0)) {
    to = step > 0.0 ? len : 0.0;
    ended = true;
  }
  // Settled before the events fire, so a receiver that calls Play restarts the state and isn't
  // overwritten afterwards.
  if (ended) s.Halt();
  else s.time_ = to;
  AnimationClip* clip = s.clip();
  if (!clip || clip->events().empty()) return true;
  Ref<Animation> self(this);
  const uint32_t epoch = epoch_;
  clip->FireEvents(gameObject(), from, to, includeFrom, looping);
  return self && epoch == epoch_ && Alive();
}

void Animation::Advance(float deltaTime) {
  if (!Alive() || !std::isfinite(deltaTime)) return;
  Ref<Animation> self(this);
  const uint32_t epoch = epoch_;
  // Read by index because a receiver may add states; the states sit behind unique_ptr, so s
  // survives a regrowth of the vector.
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = *states_[i];
    if (!s.enabled_) continue;
    if (!AdvanceState(s, deltaTime)) return;
    if (!self || epoch != epoch_) return;
  }
}

void Animation::Sync() {
  ++epoch_;
  states_.clear();
  // AddClip fills clips_ again, so this works from a copy; null entries and later clips of a
  // repeated name drop out.
  const std::vector<Ref<AnimationClip>> clips = clips_;
  clips_.clear();
  for (auto& c : clips)
    if (c && !Find(c->name())) AddClip(c.get(), c->name());
  if (clip_ && !Find(clip_->name())) AddClip(clip_.get(), clip_->name());
}

void Animation::Serialize(Archive& a) {
  a("clips", clips_);
  a("clip", clip_);
  a("playAutomatically", playAutomatically_);
  EnumField(a, "wrapMode", wrapMode_);
  // Comes after wrapMode is read, because AddClip gives that mode to each new state.
  if (a.reading()) Sync();
}

void Animation::OnEnable() {
  enabledNow_ = true;
  Track(this);
  if (playAutomatically_ && clip_) Play();
}

void Animation::OnDisable() {
  enabledNow_ = false;
  Untrack(this);
  Stop();
}

}  // namespace engine
