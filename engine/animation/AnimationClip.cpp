/*
 * Holds a clip's data and turns a span of clip time into method calls on the components of a
 * target. FireEvents finds which events lie in the span, repeating the list once per pass for a
 * looping clip, and SendEvent looks up each event's function name in the type registry and calls
 * it. Firing in playing order relies on events_ being sorted by time, so set_events, AddEvent and
 * reading from an archive each sort again.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/EnumField.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// More passes than this in one step are not replayed (a tiny clip under a huge step).
constexpr long long kMaxPassesPerStep = 1000;
}  // namespace

void AnimationEvent::Serialize(Archive& a) {
  a("functionName", functionName_);
  a("time", time_);
  a("intParameter", intParameter_);
  a("floatParameter", floatParameter_);
  a("stringParameter", stringParameter_);
}

void AnimationClip::set_length(float seconds) {
  // Written as a negated >= so that NaN is refused along with negative numbers.
  if (!(seconds >= 0.f) || !std::isfinite(seconds)) {
    Debug::LogError("AnimationClip '" + name() + "': the length must be a finite number >= 0");
    return;
  }
  length_ = seconds;
}

void AnimationClip::set_averageSpeed(const Vector3& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
    Debug::LogError("AnimationClip '" + name() + "': the average speed must be finite");
    return;
  }
  averageSpeed_ = v;
  rootMotion_ = true;
}

void AnimationClip::set_events(std::vector<AnimationEvent> events) {
  events_ = std::move(events);
  SortEvents();
}

void AnimationClip::AddEvent(const AnimationEvent& e) {
  events_.push_back(e);
  SortEvents();
}

void AnimationClip::SortEvents() {
  // A stable sort keeps events with equal times in the order they were added, which is the order
  // they fire in going forward.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const AnimationEvent& x, const AnimationEvent& y) { return x.time() < y.time(); });
}

void AnimationClip::Serialize(Archive& a) {
  float length = length_;
  a("length", length);
  // Goes through set_length so a bad stored value is refused and the old length stays.
  if (a.reading() && length != length_) set_length(length);
  a("frameRate", frameRate_);
  EnumField(a, "wrapMode", wrapMode_);
  a("loop", loop_);
  a("rootMotion", rootMotion_);
  // Read after rootMotion, as a non-zero speed must override a stored false; a zero speed leaves
  // the stored flag alone.
  Vector3 speed = averageSpeed_;
  a("averageSpeed", speed);
  if (a.reading()) {
    if (speed.x != 0.f || speed.y != 0.f || speed.z != 0.f) set_averageSpeed(speed);  // implies root motion
    else averageSpeed_ = Vector3::zero();
  }
  a("events", events_);
  if (a.reading()) SortEvents();
}

void AnimationClip::SendEvent(GameObject* target, const AnimationEvent& e) const {
  if (!IsAlive(target)) return;
  // A copy of references, since a called method may add or destroy components during the loop.
  std::vector<Ref<Component>> components;
  for (auto& c : target->components()) components.emplace_back(c.get());
  bool received = false;
  for (auto& ref : components) {
    Component* c = ref.get();
    if (!c || c->destroyRequested()) continue;
    const TypeInfo* info = TypeRegistry::Of(*c);
    if (!info) continue;
    std::function<void()> call;
    // A method without arguments wins over one with an argument; among the latter the order is
    // float, int, string.
    if (auto m = info->methods.find(e.functionName()); m != info->methods.end()) {
      auto fn = m->second;
      call = [fn, c] { fn(c); };
    } else if (auto am = info->argMethods.find(e.functionName()); am != info->argMethods.end()) {
      const TypeInfo::ArgMethods& slot = am->second;
      if (slot.withFloat) {
        auto fn = slot.withFloat;
        const float v = e.floatParameter();
        call = [fn, c, v] { fn(c, v); };
      } else if (slot.withInt) {
        auto fn = slot.withInt;
        const int v = e.intParameter();
        call = [fn, c, v] { fn(c, v); };
      } else if (slot.withString) {
        auto fn = slot.withString;
        const std::string v = e.stringParameter();
        call = [fn, c, v] { fn(c, v); };
      }
    }
    if (!call) continue;
    received = true;
    World::Guard(call);
  }
  // Nothing was called in this case, so target can still be read.
  if (!received)
    Debug::LogError("'" + target->name() + "' AnimationEvent '" + e.functionName() + "' on animation '" + name() +
                    "' has no receiver! Are you missing a component?");
}

bool AnimationClip::FireEvents(GameObject* target, double from, double to, bool includeFrom, bool looping) const {
  if (!IsAlive(target)) return false;
  if (events_.empty() || (to == from && !includeFrom)) return true;
  const bool forward = to >= from;
  // The span leaves out its start and takes in its end, so steps 0 to 0.5 and 0.5 to 1 fire an
  // event at 0.5 once, in the first.
  auto inSpan = [&](double p) {
    if (forward) return (p > from || (includeFrom && p == from)) && p <= to;
    return (p < from || (includeFrom && p == from)) && p >= to;
  };
  const double len = length_;
  // Calls fire for each event in the span, in playing order, while fire answers true.
  auto walk = [&](const std::vector<AnimationEvent>& events, auto&& fire) {
    if (!looping || len <= 0.0) {
      if (forward) {
        for (auto& e : events)
          if (inSpan(e.time()) && !fire(e)) return false;
      } else {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
          if (inSpan(it->time()) && !fire(*it)) return false;
      }
      return true;
    }
    // Pass k shifts the events by k lengths: with length 2 and a span of 3.5 to 4.5, passes 1 and
    // 2 are tried and an event at 0.25 fires at 4.25.
    const long long kFrom = static_cast<long long>(std::floor(from / len));
    const long long kTo = static_cast<long long>(std::floor(to / len));
    if (forward) {
      // A step from pass 0 to pass 5000 begins at pass 4000.
      for (long long k = std::max(kFrom, kTo - kMaxPassesPerStep); k <= kTo; ++k)
        for (auto& e : events)
          if (inSpan(static_cast<double>(k) * len + e.time()) && !fire(e)) return false;
    } else {
      for (long long k = kFrom; k >= std::max(kTo, kFrom - kMaxPassesPerStep); --k)
        for (auto it = events.rbegin(); it != events.rend(); ++it)
          if (inSpan(static_cast<double>(k) * len + it->time()) && !fire(*it)) return false;
    }
    return true;
  };
  // Most steps pass no event: those are answered without copying the list.
  if (walk(events_, [](const AnimationEvent&) { return false; })) return true;
  // Lets the walk notice that a receiver destroyed the target.
  Ref<GameObject> keep(target);
  // A copy: a receiver may change the clip's events.
  const std::vector<AnimationEvent> events = events_;
  return walk(events, [&](const AnimationEvent& e) {
    SendEvent(keep.get(), e);
    return keep && keep->activeInHierarchy();
  });
}

}  // namespace engine
