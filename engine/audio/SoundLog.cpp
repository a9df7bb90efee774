/*
 * Keeps the latest sound events in one process-wide ring and passes each new one to the listeners.
 * Record picks a slot, fills it in place and only then notifies, so a listener sees a complete
 * entry. Readers walk the ring from its oldest entry through ForEachHeld. The state is reached
 * through L(), whose first call also hooks Clear to world resets.
 */
#include "engine/audio/SoundLog.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// While count is below capacity, head is 0; it moves only when a full ring overwrites its oldest
// entry.
struct LogState {
  std::vector<SoundLogEntry> ring;  // grows to the capacity, then wraps
  size_t head = 0;                  // index of the oldest entry once the ring is full
  size_t count = 0;
  size_t capacity = SoundLog::kDefaultCapacity;
  uint64_t total = 0;
  Event<const SoundLogEntry&> listeners;
};

LogState& L() {
  static LogState s;
  static const bool armed = [] {
    World::OnReset([] { SoundLog::Clear(); });
    return true;
  }();
  (void)armed;
  return s;
}

template <class F>
void ForEachHeld(const LogState& s, F&& f) {
  // With two slots and head 1 the visit order is slot 1, then 0. An empty ring never reaches the
  // modulo, which would divide by zero.
  for (size_t i = 0; i < s.count; ++i) f(s.ring[(s.head + i) % s.ring.size()]);
}

}  // namespace

std::string_view SoundEventName(SoundEvent event) {
  switch (event) {
    case SoundEvent::Play: return "play";
    case SoundEvent::OneShot: return "oneshot";
    case SoundEvent::Stop: return "stop";
    case SoundEvent::Pause: return "pause";
    case SoundEvent::End: return "end";
  }
  return "?";
}

void SoundLog::Record(SoundEvent event, const AudioSource& source, const AudioClip* clip) {
  LogState& s = L();
  SoundLogEntry* e = nullptr;
  if (s.count < s.capacity) {
    // The ring grows only when its existing slots are used up. After Clear they are still there,
    // so they are refilled from index 0 first.
    if (s.ring.size() < s.capacity && s.head + s.count == s.ring.size()) {
      s.ring.emplace_back();
      e = &s.ring.back();
    } else {
      e = &s.ring[(s.head + s.count) % s.ring.size()];
    }
    ++s.count;
  } else {  // full: overwrite the oldest
    e = &s.ring[s.head];
    s.head = (s.head + 1) % s.ring.size();
  }
  ++s.total;
  e->time = Time::timeAsDouble();
  e->unscaledTime = Time::unscaledTimeAsDouble();
  e->frame = Time::frameCount();
  const GameObject* go = source.gameObject();
  if (go) e->source.assign(go->name());
  else e->source.clear();
  // A clip that is no longer alive is logged as no clip.
  if (clip && clip->alive()) e->clip.assign(clip->name());
  else e->clip.clear();
  e->event = event;
  // The reference points into the ring and a later Record may move or overwrite that slot, so a
  // listener that keeps the entry must copy it.
  if (s.listeners.count() > 0) s.listeners.Invoke(*e);
}

std::vector<SoundLogEntry> SoundLog::Entries() {
  const LogState& s = L();
  std::vector<SoundLogEntry> out;
  out.reserve(s.count);
  ForEachHeld(s, [&](const SoundLogEntry& e) { out.push_back(e); });
  return out;
}

size_t SoundLog::size() { return L().count; }
uint64_t SoundLog::totalRecorded() { return L().total; }

// Sees only entries still held, so overwritten ones drop out of the count though totalRecorded
// keeps them.
int SoundLog::Count(SoundEvent event, std::string_view source, std::string_view clip) {
  int n = 0;
  ForEachHeld(L(), [&](const SoundLogEntry& e) {
    if (e.event == event && (source.empty() || e.source == source) && (clip.empty() || e.clip == clip)) ++n;
  });
  return n;
}

void SoundLog::Clear() {
  LogState& s = L();
  s.head = 0;
  s.count = 0;
  s.total = 0;
  // The strings keep their buffers for the next entries.
}

size_t SoundLog::capacity() { return L().capacity; }

void SoundLog::set_capacity(size_t entries) {
  LogState& s = L();
  // Zero slots would leave Record taking a remainder by zero.
  entries = std::max<size_t>(entries, 1);
  std::vector<SoundLogEntry> kept;
  const size_t keep = std::min(entries, s.count);
  kept.reserve(keep);
  // The walk is oldest first, so passing over the first ones keeps the newest: 5 held and a new
  // capacity of 2 skips 3.
  size_t skip = s.count - keep;
  ForEachHeld(s, [&](const SoundLogEntry& e) {
    if (skip > 0) --skip;
    else kept.push_back(e);
  });
  s.ring = std::move(kept);
  s.head = 0;
  s.count = s.ring.size();
  s.capacity = entries;
}

int SoundLog::Subscribe(Listener listener) {
  if (!listener) return 0;
  return L().listeners.Add(std::move(listener));
}

void SoundLog::Unsubscribe(int id) { L().listeners.Remove(id); }

std::string SoundLog::Format(const SoundLogEntry& e) {
  std::string text = fmt::format("{:.3f} s (frame {}): {} '{}'", e.time, e.frame, SoundEventName(e.event), e.source);
  if (!e.clip.empty()) text += fmt::format(" clip '{}'", e.clip);
  return text;
}

}  // namespace engine
