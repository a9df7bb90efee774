/*
 * Turns a noise profile into camera shake. Each call advances the component's own clock, samples
 * position and rotation noise at that time, and adds the scaled results to the state's
 * corrections, leaving the raw placement alone. The clock is not serialized.
 */
#include "engine/cinemachine/CinemachineBasicMultiChannelPerlin.h"

#include <cmath>

#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/core/Archive.h"

namespace engine {

CinemachineVirtualCamera* CinemachineComponentBase::VirtualCamera() const {
  return GetComponent<CinemachineVirtualCamera>();
}

void CinemachineBasicMultiChannelPerlin::MutateCameraState(CameraState& state, float deltaTime) {
  NoiseSettings* profile = m_NoiseProfile.get();
  // Returning before the clock advances freezes the noise while it is off. A non-finite frequency
  // gain would otherwise spoil the accumulated time for later frames.
  if (!profile || m_AmplitudeGain == 0.f || !std::isfinite(m_AmplitudeGain) || !std::isfinite(m_FrequencyGain)) return;
  if (deltaTime > 0.f) noiseTime_ += deltaTime * m_FrequencyGain;
  // Fixed per-axis offsets keep the three axes from moving in step.
  const Vector3 offsets(0.f, 37.1f, 71.3f);
  const Vector3 position = NoiseSettings::GetCombinedFilterResults(profile->PositionNoise, noiseTime_, offsets) *
                           m_AmplitudeGain;
  const Vector3 euler = NoiseSettings::GetCombinedFilterResults(profile->OrientationNoise, noiseTime_, offsets) *
                        m_AmplitudeGain;
  const Quaternion rotation = Quaternion::Euler(euler);
  state.PositionCorrection = state.PositionCorrection + state.FinalOrientation() * position;
  // Turning around a pivot off the lens also moves the camera.
  if (m_PivotOffset != Vector3::zero()) {
    const Vector3 pivot = state.FinalOrientation() * m_PivotOffset;
    // Keeps the pivot point fixed. If the rotation takes pivot (0,0,1) to (1,0,0) under an
    // identity orientation, the shift is (-1,0,1).
    state.PositionCorrection = state.PositionCorrection + (pivot - state.FinalOrientation() * (rotation * m_PivotOffset));
  }
  // Applied last, since the offsets above need the orientation from before this shake.
  state.OrientationCorrection = state.OrientationCorrection * rotation;
}

void CinemachineBasicMultiChannelPerlin::ReSeed() { noiseTime_ = 0.f; }

void CinemachineBasicMultiChannelPerlin::Serialize(Archive& a) {
  a("m_NoiseProfile", m_NoiseProfile);
  a("m_AmplitudeGain", m_AmplitudeGain);
  a("m_FrequencyGain", m_FrequencyGain);
  a("m_PivotOffset", m_PivotOffset);
}

}  // namespace engine
