/*
 * Simulates playback by moving positions along the frame clock and recording each change in the
 * SoundLog. Play and PlayOneShot put a source on a shared active list, a frame-start hook advances
 * the sources on it, and a source leaves once neither its clip nor a one-shot is under way.
 * Pausing keeps it on the list but freezes it. Each source stores its own index in the list, so
 * Join, Leave and the world reset must keep the two in step.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundLog.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

// The sources that the frame advances, and the frame hook that does it.
struct AudioPlayback {
  std::vector<AudioSource*> active;
  std::vector<Ref<AudioSource>> snapshot;  // reused by every frame

  static AudioPlayback& Get() {
    static AudioPlayback p;
    // The static initialiser registers the hooks on the first call only. The hooks call Get when
    // they run, not while this initialiser is still under way.
    static const bool installed = [] {
      // Once per process: hooks survive world resets; the reset empties the list.
      World::AddHook(World::Phase::FrameStart, [] { Get().AdvanceAll(); });
      World::OnReset([] {
        AudioPlayback& q = Get();
        for (AudioSource* s : q.active) s->activeIndex_ = -1;
        q.active.clear();
      });
      return true;
    }();
    (void)installed;
    return p;
  }

  // The list may change under the log's listeners: work on a copy, and test each handle.
  void AdvanceAll() {
    if (active.empty()) return;
    const double dt = Time::unscaledDeltaTime();
    snapshot.clear();
    // Sources that join while this frame is being advanced are not in the copy, so their first
    // step comes with the next frame.
    for (AudioSource* s : active) snapshot.emplace_back(s);
    for (const Ref<AudioSource>& r : snapshot)
      if (AudioSource* s = r.get()) s->Advance(dt);
    snapshot.clear();
  }
};

namespace {

// A NaN fails both comparisons and would come back unchanged, which is why the setters call Refuse
// first.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Writes the mode by name, but reads a name or an integer. An absent key leaves the mode as it
// was, and so does an unknown value, which is reported: 1 gives Linear, while 7 is an error.
void RolloffField(Archive& a, AudioRolloffMode& mode) {
  if (a.writing()) {
    a.node()["rolloffMode"] = EnumToString(mode);
    return;
  }
  if (!a.node().is_object()) return;
  auto it = a.node().find("rolloffMode");
  if (it == a.node().end()) return;
  if (it->is_string()) {
    if (auto parsed = EnumParse<AudioRolloffMode>(it->get<std::string>(), true)) mode = *parsed;
    else a.Error("field 'rolloffMode' names no member: '" + it->get<std::string>() + "'");
  } else if (it->is_number_integer() && EnumIsDefined(static_cast<AudioRolloffMode>(it->get<int>()))) {
    mode = static_cast<AudioRolloffMode>(it->get<int>());
  } else {
    a.Error("field 'rolloffMode' is not a rolloff mode");
  }
}

}  // namespace

// Makes sure the frame and reset hooks exist before this source can play.
AudioSource::AudioSource() { AudioPlayback::Get(); }

AudioSource::~AudioSource() { Leave(); }

size_t AudioSource::activeCount() { return AudioPlayback::Get().active.size(); }

void AudioSource::Join() {
  if (activeIndex_ >= 0) return;
  AudioPlayback& p = AudioPlayback::Get();
  activeIndex_ = static_cast<int>(p.active.size());
  p.active.push_back(this);
}

// Removes in constant time by moving the last source into the gap: when A leaves [A, B, C] the
// list becomes [C, B] and C's index changes from 2 to 0. The order of the list is therefore not
// kept.
void AudioSource::Leave() {
  if (activeIndex_ < 0) return;
  AudioPlayback& p = AudioPlayback::Get();
  const size_t i = static_cast<size_t>(activeIndex_);
  activeIndex_ = -1;
  if (i >= p.active.size() || p.active[i] != this) return;  // the list was emptied by a reset
  if (i + 1 != p.active.size()) {
    p.active[i] = p.active.back();
    p.active[i]->activeIndex_ = static_cast<int>(i);
  }
  p.active.pop_back();
}

// True means the caller must drop the value; the property then keeps what it had.
bool AudioSource::Refuse(const char* property, float value) const {
  if (std::isfinite(value)) return false;
  Debug::LogError("AudioSource '" + name() + "': " + property + " refused a value that is not a finite number");
  return true;
}

void AudioSource::set_clip(AudioClip* clip) {
  if (clip == clip_.get()) return;
  // Stopped before the handle changes, so that the Stop event names the old clip. One-shots
  // sounding without the main clip are left alone.
  if (playing_) Stop();
  clip_ = clip;
}

bool AudioSource::isPlaying() const { return !paused_ && sounding(); }

void AudioSource::set_time(float seconds) {
  if (Refuse("time", seconds)) return;
  const AudioClip* c = clip_.get();
  const double length = c ? c->lengthAsDouble() : 0.0;
  // With a 1.25 s clip, 3 becomes 1.25 and -1 becomes 0; without a clip the result is 0. Play
  // rewinds, so a position set before it is lost.
  position_ = std::clamp(static_cast<double>(seconds), 0.0, length);
}

void AudioSource::set_volume(float v) {
  if (!Refuse("volume", v)) volume_ = Clamp(v, 0.f, 1.f);
}
void AudioSource::set_pitch(float v) {
  if (!Refuse("pitch", v)) pitch_ = Clamp(v, -3.f, 3.f);
}
void AudioSource::set_spatialBlend(float v) {
  if (!Refuse("spatialBlend", v)) spatialBlend_ = Clamp(v, 0.f, 1.f);
}
void AudioSource::set_minDistance(float v) {
  if (!Refuse("minDistance", v)) minDistance_ = std::max(v, 0.f);
}
void AudioSource::set_maxDistance(float v) {
  if (!Refuse("maxDistance", v)) maxDistance_ = std::max(v, 0.f);
}
void AudioSource::set_priority(int v) { priority_ = std::clamp(v, 0, 256); }
void AudioSource::set_dopplerLevel(float v) {
  if (!Refuse("dopplerLevel", v)) dopplerLevel_ = Clamp(v, 0.f, 5.f);
}
void AudioSource::set_spread(float v) {
  if (!Refuse("spread", v)) spread_ = Clamp(v, 0.f, 360.f);
}
void AudioSource::set_reverbZoneMix(float v) {
  if (!Refuse("reverbZoneMix", v)) reverbZoneMix_ = Clamp(v, 0.f, 1.1f);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource '" + name() + "': can not play a disabled audio source");
    return;
  }
  AudioClip* c = clip_.get();
  // Only a paused main clip resumes here. If just one-shots were paused, the code below starts the
  // clip from 0 and the one-shots go on with it.
  if (paused_ && playing_) {  // resume
    paused_ = false;
    SoundLog::Record(SoundEvent::Play, *this, c);
    return;
  }
  if (!c) return;
  paused_ = false;
  playing_ = true;
  position_ = 0.0;
  Join();
  SoundLog::Record(SoundEvent::Play, *this, c);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) {
    Debug::LogWarning("AudioSource '" + name() + "': PlayOneShot was called without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource '" + name() + "': can not play a disabled audio source");
    return;
  }
  if (Refuse("PlayOneShot volumeScale", volumeScale)) return;
  // Each one-shot counts down its own remaining seconds, apart from position_ and loop_. Added to
  // a paused source, it waits until the pause ends.
  oneShots_.push_back({Ref<AudioClip>(clip), clip->lengthAsDouble(), std::max(volumeScale, 0.f)});
  Join();
  SoundLog::Record(SoundEvent::OneShot, *this, clip);
}

void AudioSource::Pause() {
  if (paused_ || !sounding()) return;
  paused_ = true;
  SoundLog::Record(SoundEvent::Pause, *this, clip_.get());
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  SoundLog::Record(SoundEvent::Play, *this, clip_.get());
}

void AudioSource::Stop() {
  // Taken before the state is cleared, so stopping or disabling an idle source logs nothing.
  const bool wasOn = sounding() || paused_;
  playing_ = false;
  paused_ = false;
  position_ = 0.0;
  oneShots_.clear();
  Leave();
  if (wasOn) SoundLog::Record(SoundEvent::Stop, *this, clip_.get());
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

// Stop rewinds, so a source enabled again does not continue where it was.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(double dt) {
  // Returns before the Leave at the end, which keeps a paused source on the active list.
  if (paused_) return;
  // The sign of the pitch is dropped: 0.02 s at pitch -1.5 moves 0.03 s forward. At pitch 0
  // nothing moves, so a clip short of its end stays there.
  const double step = dt * std::fabs(static_cast<double>(pitch_));
  if (playing_) {
    AudioClip* c = clip_.get();
    const double length = c ? c->lengthAsDouble() : 0.0;
    position_ += step;
    if (position_ >= length) {
      // The remainder carries into the next round: in a 1.25 s loop, 1.2 plus a step of 0.1 gives
      // 1.3 and wraps to 0.05. A zero length must end instead, as fmod by 0 gives NaN.
      if (loop_ && length > 0.0) {
        position_ = std::fmod(position_, length);
      } else {
        playing_ = false;
        position_ = 0.0;
        SoundLog::Record(SoundEvent::End, *this, c);
      }
    }
  }
  for (size_t i = 0; i < oneShots_.size();) {
    OneShot& o = oneShots_[i];
    o.remaining -= step;
    if (o.remaining > 0.0 && o.clip) {
      ++i;
      continue;
    }
    // The handle is copied and the entry erased before the event is recorded, so listeners no
    // longer find the one-shot in the list. The index stays put because the next entry has moved
    // into its place.
    const Ref<AudioClip> done = o.clip;
    oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
    SoundLog::Record(SoundEvent::End, *this, done.get());
  }
  if (!sounding()) Leave();
}

void AudioSource::Serialize(Archive& a) {
  a("clip", clip_);
  // Ranged values pass through locals: they carry the current values out when writing, and when
  // reading they keep raw input away from the members until the setters have clamped it. An
  // authored volume of 1.5 thus becomes 1.
  float volume = volume_, pitch = pitch_, spatialBlend = spatialBlend_, minDistance = minDistance_,
        maxDistance = maxDistance_, dopplerLevel = dopplerLevel_, spread = spread_, reverbZoneMix = reverbZoneMix_;
  int priority = priority_;
  a("volume", volume);
  a("pitch", pitch);
  a("mute", mute_);
  a("loop", loop_);
  a("playOnAwake", playOnAwake_);
  a("spatialBlend", spatialBlend);
  a("minDistance", minDistance);
  a("maxDistance", maxDistance);
  RolloffField(a, rolloffMode_);
  a("priority", priority);
  a("dopplerLevel", dopplerLevel);
  a("spread", spread);
  a("reverbZoneMix", reverbZoneMix);
  a("outputAudioMixerGroup", output_);
  if (a.reading()) {  // through the setters: authored values get the same ranges
    set_volume(volume);
    set_pitch(pitch);
    set_spatialBlend(spatialBlend);
    set_minDistance(minDistance);
    set_maxDistance(maxDistance);
    set_priority(priority);
    set_dopplerLevel(dopplerLevel);
    set_spread(spread);
    set_reverbZoneMix(reverbZoneMix);
  }
}

}  // namespace engine
