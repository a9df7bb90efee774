/*
 * Turns a sound id into playback on audio sources, with volume fades and end callbacks.
 * BuildSources gives the authored entries their sources and fills the lookup from ids to slots.
 * Play picks a variant through that lookup, sets up its source and hands over to StartPlayback,
 * which plays at once or runs a fade coroutine; Stop ends a playing variant or fades it out. A
 * fade is recorded in fades_ under a ticket from before its coroutine starts until its last volume
 * step. Until BuildSources or RegisterEntry has filled the lookup, Play and Stop do nothing.
 */
#include "audio_fx/SoundPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "persistence/UserSettingsStore.h"

namespace game {

namespace {

std::string IdText(SoundId id) { return engine::EnumToString(id); }

// The end-of-clip wait: unscaled time, then the callback goes through the dispatcher. A player destroyed
// meanwhile drops it, at either step.
engine::Task<> WaitThenPost(int milliseconds, engine::Ref<SoundPlayer> owner, std::function<void()> onEnd) {
  co_await engine::Delay(milliseconds);
  if (!owner) co_return;
  auto post = [owner, onEnd = std::move(onEnd)] {
    if (owner) onEnd();
  };
  MainThreadDispatcher::Enqueue(std::move(post));
}

}  // namespace

// Source and RememberedVolume are left out because they are runtime state, filled by BuildSources
// and by the first play.
void SoundEntry::Serialize(engine::Archive& a) {
  a("Label", Label);
  a("Id", Id);
  a("Output", Output);
  a("Clip", Clip);
}

// --- lifecycle -------------------------------------------------------------

void SoundPlayer::Awake() {
  BuildSources();
  // Removing first keeps the handler registered once even when Awake runs again.
  GameEvents::SoundSettingChanged.Remove<&SoundPlayer::OnSoundSettingChanged>(this);
  GameEvents::SoundSettingChanged.Add<&SoundPlayer::OnSoundSettingChanged>(this);
}

void SoundPlayer::Start() {
  SettingsService* settings = UserSettingsStore::Instance();
  if (!settings) {
    engine::Debug::LogError("SoundPlayer '" + name() + "': no settings service; sound effects stay unmuted");
    return;
  }
  muted_ = settings->IsChannel0Muted();
  // Reached only after the mute state was read, so a set that starts sounds in this hook already
  // respects it.
  OnStarted();
}

void SoundPlayer::OnDestroy() {
  GameEvents::SoundSettingChanged.Remove<&SoundPlayer::OnSoundSettingChanged>(this);
  // The sources stay on the object; none keeps sounding for a player that is gone.
  for (const auto& s : ownSources_)
    if (engine::AudioSource* src = s.get()) src->Stop();
  fades_.clear();
  OnDestroyed();
}

void SoundPlayer::OnSoundSettingChanged(bool muted) {
  // Stored before the hook runs, because an OnMuteChanged that calls Play has to pass the muted_
  // test there.
  muted_ = muted;
  OnMuteChanged();
}

void SoundPlayer::Serialize(engine::Archive& a) {
  a("entries", entries_);
  a("dontPlay", dontPlay_);
}

void SoundPlayer::OnValidate() {
  // Entries lacking a clip or an output keep their caption, so the placeholders of ComposeLabel
  // show up only for direct callers.
  for (SoundEntry& e : entries_)
    if (e.Clip && e.Output) e.Label = ComposeLabel(e);
}

std::string SoundPlayer::ComposeLabel(const SoundEntry& entry) {
  const std::string clip = entry.Clip ? entry.Clip->name() : std::string("no clip");
  const std::string group = entry.Output ? entry.Output->name() : std::string("no output");
  return fmt::format("{} - {} - {}", clip, IdText(entry.Id), group);
}

// --- sources and lookup ----------------------------------------------------

engine::AudioSource* SoundPlayer::CreateAudioSource(SoundEntry& entry) {
  engine::AudioSource* s = gameObject()->AddComponent<engine::AudioSource>();
  entry.Source = s;
  s->set_clip(entry.Clip.get());
  s->set_spatialBlend(1.f);
  s->set_reverbZoneMix(1.f);
  s->set_priority(128);
  s->set_dopplerLevel(1.f);
  s->set_spread(0.f);
  s->set_minDistance(1.f);
  s->set_maxDistance(kNearReach);
  s->set_rolloffMode(engine::AudioRolloffMode::Linear);
  s->set_playOnAwake(false);
  if (entry.Output) s->set_outputAudioMixerGroup(entry.Output.get());
  // This record is how the next BuildSources tells a source made here from one that was merely
  // assigned to an entry.
  ownSources_.emplace_back(s);
  return s;
}

void SoundPlayer::BuildSources() {
  if (!gameObject()) return;
  std::vector<engine::Ref<engine::AudioSource>> previous;
  // The old sources move aside and each entry claims its own back; what stays unclaimed is
  // destroyed below.
  previous.swap(ownSources_);
  const auto holds = [](const std::vector<engine::Ref<engine::AudioSource>>& v, const engine::AudioSource* s) {
    return std::any_of(v.begin(), v.end(), [s](const auto& r) { return r.get() == s; });
  };
  lookup_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    SoundEntry& e = entries_[i];
    if (!IsSoundId(static_cast<int32_t>(e.Id))) {
      engine::Debug::LogError(fmt::format("SoundPlayer '{}': entry {} names no sound ({}; the ids run 0 to {}); skipped",
                                          name(), i, static_cast<int32_t>(e.Id), kSoundIdCount - 1));
      // A skipped entry claims no source, so one it got from an earlier build is removed below.
      continue;
    }
    engine::AudioSource* own = e.Source.get();
    // The second holds test matters for copied entries. If entry 1 is a copy of entry 0, both
    // refer to the same source; entry 0 keeps it and entry 1 gets a new one, so the two can sound
    // independently.
    if (own && holds(previous, own) && !holds(ownSources_, own)) {  // keeps its source and its state
      if (own->clip() != e.Clip.get()) own->set_clip(e.Clip.get());
      if (e.Output) own->set_outputAudioMixerGroup(e.Output.get());
      ownSources_.emplace_back(own);
    } else {
      CreateAudioSource(e);
    }
    AddToLookup(e.Id, {static_cast<uint32_t>(i), false});
  }
  for (const auto& r : previous) {
    engine::AudioSource* s = r.get();
    if (!s || holds(ownSources_, s)) continue;
    // The fade goes first, so that no coroutine is left working on a source about to be destroyed;
    // its callback is dropped.
    CancelFade(s);
    s->Stop();
    engine::Object::Destroy(s);
  }
  // Registered copies outlive a rebuild and come after the authored entries, so searches in lookup
  // order meet authored variants first.
  for (size_t i = 0; i < registered_.size(); ++i) AddToLookup(registered_[i].Id, {static_cast<uint32_t>(i), true});
}

void SoundPlayer::RegisterEntry(const SoundEntry& entry) {
  if (!IsSoundId(static_cast<int32_t>(entry.Id))) {
    engine::Debug::LogError(fmt::format("SoundPlayer '{}': RegisterEntry: {} names no sound (the ids run 0 to {})",
                                        name(), static_cast<int32_t>(entry.Id), kSoundIdCount - 1));
    return;
  }
  registered_.push_back(entry);
  // The slot holds an index, not a pointer, so it stays right when registered_ reallocates.
  AddToLookup(entry.Id, {static_cast<uint32_t>(registered_.size() - 1), true});
}

// Duplicates are not filtered: a slot added twice would be drawn twice as often by PickEntry,
// hence the cleared lookup in BuildSources.
void SoundPlayer::AddToLookup(SoundId id, EntrySlot slot) {
  if (IdList* list = FindList(id)) {
    list->variants.push_back(slot);
    return;
  }
  lookup_.push_back({id, {slot}});
}

SoundPlayer::IdList* SoundPlayer::FindList(SoundId id) {
  for (IdList& l : lookup_)
    if (l.id == id) return &l;
  return nullptr;
}

const SoundPlayer::IdList* SoundPlayer::FindList(SoundId id) const {
  return const_cast<SoundPlayer*>(this)->FindList(id);
}

// Slots are positions. After entries_ is reordered they lead to whatever now sits there, until
// BuildSources runs again.
SoundEntry* SoundPlayer::Resolve(EntrySlot slot) {
  std::vector<SoundEntry>& from = slot.registered ? registered_ : entries_;
  return slot.index < from.size() ? &from[slot.index] : nullptr;  // `entries` changed without a rebuild
}

const SoundEntry* SoundPlayer::Resolve(EntrySlot slot) const { return const_cast<SoundPlayer*>(this)->Resolve(slot); }

std::vector<SoundEntry*> SoundPlayer::Variants(SoundId id) {
  std::vector<SoundEntry*> out;
  if (IdList* list = FindList(id))
    for (EntrySlot s : list->variants)
      if (SoundEntry* e = Resolve(s)) out.push_back(e);
  return out;
}

SoundEntry* SoundPlayer::PickEntry(SoundId id) {
  IdList* list = FindList(id);
  if (!list || list->variants.empty()) return nullptr;
  const int n = static_cast<int>(list->variants.size());
  // The upper bound is exclusive: three variants give 0, 1 or 2. A single variant draws nothing
  // and leaves the shared random sequence untouched.
  const int i = n == 1 ? 0 : SceneUtility::SharedRandom().Next(0, n);
  return Resolve(list->variants[static_cast<size_t>(i)]);
}

const SoundEntry* SoundPlayer::GetPlayingEntry(SoundId id) const {
  const IdList* list = FindList(id);
  if (!list) return nullptr;
  for (EntrySlot s : list->variants) {
    const SoundEntry* e = Resolve(s);
    if (e && e->Source && e->Source->isPlaying()) return e;
  }
  return nullptr;
}

SoundEntry* SoundPlayer::GetPlayingEntry(SoundId id) {
  return const_cast<SoundEntry*>(static_cast<const SoundPlayer*>(this)->GetPlayingEntry(id));
}

// A variant that is fading out still plays, so it blocks a new play of the id until the fade ends,
// unless dontCheck is set.
bool SoundPlayer::IsAlreadyPlaying(SoundId id, bool dontCheck) const {
  if (dontCheck) return false;
  return GetPlayingEntry(id) != nullptr;
}

float SoundPlayer::GetClipLength(SoundId id) const {
  const SoundEntry* e = GetPlayingEntry(id);
  // Reads the clip on the source, which can differ from an edited entry's Clip until the next
  // BuildSources.
  const engine::AudioClip* clip = e && e->Source ? e->Source->clip() : nullptr;
  return clip ? clip->length() : 0.f;
}

// --- play and stop ---------------------------------------------------------

void SoundPlayer::Play(SoundId id, const SoundPlayOptions* options, std::function<void()> onEnd) {
  if (muted_ || dontPlay_) return;
  if (!FindList(id)) return;
  const SoundPlayOptions o = options ? *options : SoundPlayOptions{};
  // The test covers the whole id, not the variant drawn next. When it is skipped, the draw may
  // land on a variant already sounding, whose one source is then used again.
  if (IsAlreadyPlaying(id, o.DontCheckIfPlaying)) return;
  SoundEntry* entry = PickEntry(id);
  if (!entry) return;
  engine::AudioSource* source = entry->Source.get();
  if (!source || !entry->Clip || !source->clip()) {
    ReportMissingClip(*entry, onEnd);
    return;
  }
  source->set_loop(o.Loop);
  // Must precede StartPlayback: on a first play this records the remembered volume that the
  // fade-in takes as its target.
  ApplyVolume(*entry, o.Volume, o.Fade);
  // Every play sets the reach, so one play's 3D options never carry over to the next.
  source->set_maxDistance(o.Maximize3D && !o.SwitchOff3D ? kFarReach : kNearReach);
  source->set_spatialBlend(o.SwitchOff3D ? 0.f : 1.f);
  StartPlayback(onEnd, o.Fade, *source, *entry);
}

// An entry without clip or source is an authoring error: logged once per id, nothing plays, and a
// requested callback still comes (as after a clip of no length) so that what waits for it goes on.
void SoundPlayer::ReportMissingClip(SoundEntry& entry, std::function<void()>& onEnd) {
  if (std::find(reportedMissing_.begin(), reportedMissing_.end(), entry.Id) == reportedMissing_.end()) {
    reportedMissing_.push_back(entry.Id);
    engine::Debug::LogError("SoundPlayer '" + name() + "': an entry of " + IdText(entry.Id) +
                            (entry.Source ? " has no clip" : " has no audio source") + "; nothing plays");
  }
  if (onEnd) NotifyAfter(0.f, std::move(onEnd));
}

// Example: a first play at 0.4 sets the source to 0.4 and remembers 0.4. A second at 0.9 sounds at
// 0.9 but leaves the memory alone, so a third without a volume returns to 0.4.
void SoundPlayer::ApplyVolume(SoundEntry& entry, float volume, bool fade) {
  engine::AudioSource* source = entry.Source.get();
  if (!source) return;
  // The source keeps its current level here, because FadeInRoutine decides from it where the fade
  // begins.
  if (fade && entry.RememberedVolume > 0.f) return;
  if (volume > 1.f) source->set_volume(1.f);
  else if (volume != 0.f) source->set_volume(volume);
  // No volume asked: the entry's own level, not whatever a fade or an earlier play left on the source.
  else if (entry.RememberedVolume > 0.f) source->set_volume(entry.RememberedVolume);
  // A remembered 0 means not set yet. A first play without a volume remembers the level the source
  // already had.
  if (entry.RememberedVolume == 0.f) entry.RememberedVolume = source->volume();
}

void SoundPlayer::StartPlayback(std::function<void()>& onEnd, bool fade, engine::AudioSource& source, SoundEntry& entry) {
  if (fade) {
    CancelFade(&source);
    // The record must exist before StartCoroutine, since a routine that needs no waiting can
    // finish inside that call and run EndFade and the callback. The handle is therefore stored by
    // ticket: the record may be gone by then, or others may have been added.
    const uint32_t ticket = BeginFade(&source, false);
    const engine::Coroutine routine = StartCoroutine(FadeInRoutine(FadeRequest{&entry, std::move(onEnd)}, ticket));
    for (ActiveFade& f : fades_)
      if (f.ticket == ticket) f.routine = routine;
    // Without a running routine nothing else would remove the record, and activeFadeCount would go
    // on counting it.
    if (!routine) EndFade(ticket);
    return;
  }
  CancelFade(&source, true);  // a fade-out would cut the new play short
  source.Play();
  if (onEnd) NotifyAfter(source.clip() ? source.clip()->length() : 0.f, std::move(onEnd));
}

int SoundPlayer::EndWaitMilliseconds(float seconds) {
  // Written as a negation so that NaN also gives 0, like zero and negative lengths.
  if (!(seconds > 0.f)) return 0;
  const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
  // 1.2345 seconds give 1234. Larger values are capped before the cast, because converting a
  // double outside the range of int is undefined.
  return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(ms);
}

// The wait is a separate task, not a fade record or a coroutine of this component, so neither
// CancelFade nor StopEntry touches it.
void SoundPlayer::NotifyAfter(float seconds, std::function<void()> onEnd) {
  engine::Forget(WaitThenPost(EndWaitMilliseconds(seconds), engine::Ref<SoundPlayer>(this), std::move(onEnd)));
}

void SoundPlayer::Stop(SoundId id, bool fade, std::function<void()> onEnd) {
  if (!FindList(id)) return;
  SoundEntry* entry = GetPlayingEntry(id);
  if (!entry) return;
  StopEntry(fade, onEnd, *entry);
}

void SoundPlayer::StopEntry(bool fade, std::function<void()>& onEnd, SoundEntry& entry) {
  engine::AudioSource* source = entry.Source.get();
  if (!source) return;
  // Needed for both kinds of stop: a fade-in left running would keep raising the volume. A second
  // fading stop replaces the first, continues from the level reached and drops the first callback.
  CancelFade(source);
  if (!fade) {
    source->Stop();
    return;
  }
  const uint32_t ticket = BeginFade(source, true);
  const engine::Coroutine routine = StartCoroutine(FadeOutRoutine(FadeRequest{&entry, std::move(onEnd)}, ticket));
  for (ActiveFade& f : fades_)
    if (f.ticket == ticket) f.routine = routine;
  if (!routine) EndFade(ticket);
}

// --- fades -----------------------------------------------------------------

int SoundPlayer::activeFadeCount() const { return static_cast<int>(fades_.size()); }

uint32_t SoundPlayer::BeginFade(engine::AudioSource* source, bool fadingOut) {
  // Skips 0 when the counter wraps, as 0 is the ticket of a blank ActiveFade.
  if (++nextTicket_ == 0) ++nextTicket_;
  fades_.push_back({engine::Ref<engine::AudioSource>(source), {}, nextTicket_, fadingOut});
  return nextTicket_;
}

// Removing by ticket rather than by source leaves a newer fade of the same source alone; an
// unknown ticket changes nothing.
void SoundPlayer::EndFade(uint32_t ticket) {
  std::erase_if(fades_, [ticket](const ActiveFade& f) { return f.ticket == ticket; });
}

void SoundPlayer::CancelFade(const engine::AudioSource* source, bool onlyFadeOut) {
  for (size_t i = 0; i < fades_.size(); ++i) {
    ActiveFade& f = fades_[i];
    if (f.source.getUnchecked() != source || (onlyFadeOut && !f.fadingOut)) continue;
    // Copied because the erase invalidates f. One match is enough: both callers of BeginFade
    // cancel first, so a source has at most one fade.
    const engine::Coroutine routine = f.routine;
    fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(i));
    if (routine) StopCoroutine(routine);
    return;
  }
}

engine::IEnumerator SoundPlayer::FadeInRoutine(FadeRequest request, uint32_t ticket) {
  const engine::Ref<engine::AudioSource> source = request.entry->Source;
  const float target = request.entry->RememberedVolume;  // read once
  request.entry = nullptr;                                // entries may move once this routine waits
  if (source) {
    // A source below the target, as after an interrupted fade-out, rises from where it is. With a
    // target of 0.6, a start from silence takes 1.2 seconds and a start from 0.2 takes 0.8.
    if (source->volume() >= target) source->set_volume(0.f);
    source->Play();
  }
  while (source && source->volume() < target) {
    // Never past the remembered volume, so the fade ends exactly there.
    source->set_volume(std::min(source->volume() + engine::Time::deltaTime() * kFadeRate, target));
    co_await engine::NextFrame{};
  }
  // Comes before the callback: if that starts a new fade of this variant, CancelFade must not find
  // this record and stop the routine still running the callback.
  EndFade(ticket);
  if (source && request.onEnd) request.onEnd();
}

engine::IEnumerator SoundPlayer::FadeOutRoutine(FadeRequest request, uint32_t ticket) {
  const engine::Ref<engine::AudioSource> source = request.entry->Source;
  request.entry = nullptr;
  while (source && source->volume() > 0.f) {
    source->set_volume(std::max(source->volume() - engine::Time::deltaTime() * kFadeRate, 0.f));
    co_await engine::NextFrame{};
  }
  EndFade(ticket);
  if (!source) co_return;
  // Stopped before the callback, so a callback that plays the same id is neither refused because
  // of this variant nor cut off afterwards.
  source->Stop();
  if (request.onEnd) request.onEnd();
}

}  // namespace game
