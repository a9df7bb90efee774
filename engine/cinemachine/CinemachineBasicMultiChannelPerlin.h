#pragma once
// The Noise stage: shakes the camera with a noise profile scaled by an amplitude gain and sped up by
// a frequency gain. No profile or a zero amplitude gain adds nothing.
// Scene fields: {"m_NoiseProfile": {"asset": "camera/Shake.asset"}, "m_AmplitudeGain": 1, "m_FrequencyGain": 1,
//   "m_PivotOffset": {"x": 0, "y": 0, "z": 0}}.
#include "engine/cinemachine/CinemachineComponentBase.h"
#include "engine/cinemachine/NoiseSettings.h"
#include "engine/core/Ref.h"

namespace engine {

class CinemachineBasicMultiChannelPerlin : public CinemachineComponentBase {
 public:
  Ref<NoiseSettings> m_NoiseProfile;
  float m_AmplitudeGain = 1.f;
  float m_FrequencyGain = 1.f;
  Vector3 m_PivotOffset = Vector3::zero();

  CinemachineCore::Stage Stage() const override { return CinemachineCore::Stage::Noise; }
  void MutateCameraState(CameraState& state, float deltaTime) override;
  // Starts the noise over from time 0.
  void ReSeed();
  // Seconds of noise time run so far (grows by deltaTime x frequency gain each frame).
  float noiseTime() const { return noiseTime_; }

  void Serialize(Archive& a) override;

 private:
  float noiseTime_ = 0.f;
};

}  // namespace engine
