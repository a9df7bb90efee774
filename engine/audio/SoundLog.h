#pragma once
// The record of everything the audio sources did: every play, one-shot, stop, pause and natural end, with
// the clock, the frame, the source's object and the clip. Tests read it; the headless runner can
// subscribe to print it. A bounded ring (4096 entries by default; the oldest go first) whose strings are
// reused, so recording costs no allocation in a steady state. Cleared at each world reset; listeners stay.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSource;
class AudioClip;

enum class SoundEvent { Play, OneShot, Stop, Pause, End };

// "play", "oneshot", "stop", "pause", "end".
std::string_view SoundEventName(SoundEvent event);

struct SoundLogEntry {
  double time = 0;          // scaled game time
  double unscaledTime = 0;  // the clock audio follows
  int frame = 0;
  std::string source;  // the source's object name
  std::string clip;    // empty when there is none
  SoundEvent event = SoundEvent::Play;
};

class SoundLog {
 public:
  using Listener = std::function<void(const SoundLogEntry&)>;
  static constexpr size_t kDefaultCapacity = 4096;

  static void Record(SoundEvent event, const AudioSource& source, const AudioClip* clip);

  // The entries held, oldest first.
  static std::vector<SoundLogEntry> Entries();
  static size_t size();
  // Every entry recorded since the last clear, dropped ones included.
  static uint64_t totalRecorded();
  // Entries of that event, optionally only of one object and/or clip name (empty matches any).
  static int Count(SoundEvent event, std::string_view source = {}, std::string_view clip = {});
  static void Clear();
  static size_t capacity();
  // At least 1; shrinking keeps the newest entries.
  static void set_capacity(size_t entries);

  // Called after each entry is recorded; the id is for Unsubscribe.
  static int Subscribe(Listener listener);
  static void Unsubscribe(int id);

  // "1.250 s (frame 75): play 'Door' clip 'DoorsOpen'"
  static std::string Format(const SoundLogEntry& entry);
};

}  // namespace engine
