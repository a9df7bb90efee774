/*
 * Plays or stops sounds for behavior trees, on a sound component cached from the target in
 * OnStart. One task passes its fields straight to the call; the other sets an animator trigger
 * first and plays with an options record it keeps between runs. Both return Success once the call
 * is made, without waiting for the sound to end.
 */
#include "characters/tasks/SoundTasks.h"

#include "audio_fx/ObjectSoundsA.h"
#include "audio_fx/SoundPlayer.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

using engine::behavior::TaskStatus;

// --- Play3DSoundTask ---

void Play3DSoundTask::OnStart() { CacheTarget(sounds_, target); }

TaskStatus Play3DSoundTask::OnUpdate() {
  ObjectSoundsA* sounds = sounds_.get();
  if (!sounds) return TaskStatus::Failure;
  if (play) sounds->PlayWith(soundId, volume, maximize3D, loop, dontCheckIfPlaying, switchOff3D);
  else sounds->StopSound(soundId);
  return TaskStatus::Success;
}

void Play3DSoundTask::Serialize(engine::Archive& a) {
  a("target", target);
  a("soundId", soundId);
  a("play", play);
  a("dontCheckIfPlaying", dontCheckIfPlaying);
  a("loop", loop);
  a("maximize3D", maximize3D);
  a("volume", volume);
  a("switchOff3D", switchOff3D);
}

// --- SetTriggerAndPlaySoundTask ---

void SetTriggerAndPlaySoundTask::OnStart() {
  SetTrigger::OnStart();
  engine::GameObject* resolved = ResolveTarget(target);
  // While the target stays the same, the record keeps the flags it was built with; soundId is read
  // at each play instead. An unresolved target does not return here, so the cache is updated with
  // null as well.
  if (resolved == sounds_.object() && resolved) return;
  sounds_.Update(resolved);
  options_ = SoundPlayOptions{};
  options_.DontCheckIfPlaying = dontCheckIfPlaying;
  options_.Maximize3D = maximize3D;
}

TaskStatus SetTriggerAndPlaySoundTask::OnUpdate() {
  // SetTheTrigger returning false costs only a warning; the sound component alone decides the
  // result.
  if (!SetTheTrigger()) {
    engine::GameObject* go = ResolveTarget(target);
    engine::Debug::LogWarning("SetTriggerAndPlaySoundTask: no Animator on '" + (go ? go->name() : std::string("(none)")) +
                              "'; the sound plays without the trigger");
  }
  SoundPlayer* sounds = sounds_.get();
  if (!sounds) return TaskStatus::Failure;
  sounds->Play(soundId, options_);
  return TaskStatus::Success;
}

void SetTriggerAndPlaySoundTask::Serialize(engine::Archive& a) {
  SetTrigger::Serialize(a);
  a("soundId", soundId);
  a("dontCheckIfPlaying", dontCheckIfPlaying);
  a("maximize3D", maximize3D);
}

}  // namespace game
