/*
 * Runs timed shakes on the camera's noise stage, one coroutine per accepted Shake call. Awake has
 * to cache the camera and its noise stage first. Each shake has an entry in active_, which its
 * routine finds by id, because pointers into the vector do not survive changes to it. Entries stay
 * in start order, so the last is the newest. busy_ stays set from the first routine's start until
 * ClearNoise.
 */
#include "input_camera/CameraShake.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

using engine::Debug;

void CameraShake::Awake() {
  // A missing camera or noise stage is not reported here; Shake tests both and logs.
  virtualCamera_ = GetComponent<engine::CinemachineVirtualCamera>();
  noise_ = virtualCamera_ ? virtualCamera_->GetCinemachineComponent<engine::CinemachineBasicMultiChannelPerlin>()
                          : nullptr;
}

void CameraShake::OnDisable() {
  // Deactivating the object stops the shake routines: leave no noise behind.
  if (gameObject() && !gameObject()->activeInHierarchy()) StopShake();
}

engine::NoiseSettings* CameraShake::profile(int index) const {
  return index >= 0 && index < static_cast<int>(profiles_.size()) ? profiles_[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

void CameraShake::set_profile(int index, engine::NoiseSettings* profile) {
  if (index >= 0 && index < static_cast<int>(profiles_.size())) profiles_[static_cast<size_t>(index)] = profile;
}

void CameraShake::Shake(int kind) {
  if (kind < 0 || kind >= kKindCount) {
    Debug::LogError("CameraShake.Shake: ArgumentException: unknown shake kind " + std::to_string(kind));
    return;
  }
  engine::CinemachineBasicMultiChannelPerlin* noise = noise_.get();
  if (!virtualCamera_ || !noise) {
    Debug::LogError("CameraShake.Shake: NullReferenceException: no virtual camera noise stage on " + name());
    return;
  }
  if (!gameObject()->activeInHierarchy()) {
    Debug::LogError("CameraShake.Shake: " + name() + " is inactive and cannot shake");
    return;
  }
  const ShakeKind& k = kKinds[static_cast<size_t>(kind)];
  engine::NoiseSettings* profile = profiles_[static_cast<size_t>(k.profile)].get();
  noise->m_NoiseProfile = profile;
  const int id = ++nextId_;
  // The entry goes in before the coroutine starts, so the routine can find it from its first step.
  // The handle is filled in afterwards for StopShake.
  active_.push_back(Active{id, profile, k.gain, k.gain, false, {}});
  engine::Coroutine c = StartCoroutine(ShakeRoutine(id, k.gain, k.gain, k.duration));
  if (Active* a = FindActive(id)) a->routine = c;
}

CameraShake::Active* CameraShake::FindActive(int id) {
  for (Active& a : active_)
    if (a.id == id) return &a;
  return nullptr;
}

engine::IEnumerator CameraShake::ShakeRoutine(int id, float amplitude, float frequency, float duration) {
  // Waits one frame when another shake already holds the noise. Until then the new profile plays
  // with the old gains, and gainsSet stays false.
  if (busy_) co_yield nullptr;
  busy_ = true;
  if (Active* a = FindActive(id)) a->gainsSet = true;
  if (engine::CinemachineBasicMultiChannelPerlin* noise = noise_.get()) {
    noise->m_AmplitudeGain = amplitude;
    noise->m_FrequencyGain = frequency;
  }
  co_await engine::WaitForSeconds{duration};
  std::erase_if(active_, [id](const Active& a) { return a.id == id; });
  // Example: kind 4 (gain 1.5, 2.5 s) starts at 0 s and kind 2 (gain 2, 0.5 s) at 1 s. Just after
  // 1.5 s kind 2 ends, and kind 4's profile and gain 1.5 return until 2.5 s.
  if (active_.empty()) {
    ClearNoise();
    co_return;
  }
  // The newest shake still running takes the noise back.
  const Active& latest = active_.back();
  if (engine::CinemachineBasicMultiChannelPerlin* noise = noise_.get()) {
    noise->m_NoiseProfile = latest.profile;
    // A shake still in its one-frame wait writes its own gains when it resumes, so only its
    // profile is put back here.
    if (latest.gainsSet) {
      noise->m_AmplitudeGain = latest.amplitude;
      noise->m_FrequencyGain = latest.frequency;
    }
  }
}

void CameraShake::StopShake() {
  std::vector<Active> running;
  running.swap(active_);
  // A routine left running would still write gains or clear the noise under a later shake.
  for (const Active& a : running)
    if (a.routine) StopCoroutine(a.routine);
  ClearNoise();
}

void CameraShake::ClearNoise() {
  if (engine::CinemachineBasicMultiChannelPerlin* noise = noise_.get()) {
    noise->m_NoiseProfile = nullptr;
    noise->m_AmplitudeGain = 0.f;
    noise->m_FrequencyGain = 0.f;
  }
  // Lets the next shake write its gains without the one-frame wait.
  busy_ = false;
}

void CameraShake::Serialize(engine::Archive& a) {
  // The letters follow the index in ShakeKind::profile: kind 5 has profile 4 and so uses profileE.
  a("profileA", profiles_[0]);
  a("profileB", profiles_[1]);
  a("profileC", profiles_[2]);
  a("profileD", profiles_[3]);
  a("profileE", profiles_[4]);
}

}  // namespace game
