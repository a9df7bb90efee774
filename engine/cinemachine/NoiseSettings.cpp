/*
 * Evaluates noise layers one axis at a time and adds them up, keeping no state between calls.
 */
#include "engine/cinemachine/NoiseSettings.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

float Sample(const NoiseSettings::NoiseParams& p, float time, float offset) {
  // A constant wave at frequency 0 is a fixed shift by Amplitude; other axes with a zero setting
  // give 0.
  if (p.Amplitude == 0.f || p.Frequency == 0.f) return p.Frequency == 0.f && p.Constant ? p.Amplitude : 0.f;
  const float t = time * p.Frequency + offset;
  if (p.Constant) return p.Amplitude * std::cos(t * 2.f * Mathf::PI);
  // Recentres noise around 0.5 to swing both ways: a sample of 0.75 with Amplitude 2 gives 1.
  return p.Amplitude * (Mathf::PerlinNoise(t, 0.f) - 0.5f) * 2.f;
}

}  // namespace

Vector3 NoiseSettings::GetCombinedFilterResults(const std::vector<TransformNoiseParams>& layers, float time,
                                                const Vector3& timeOffsets) {
  Vector3 sum = Vector3::zero();
  for (const TransformNoiseParams& layer : layers) {
    sum.x += Sample(layer.X, time, timeOffsets.x);
    sum.y += Sample(layer.Y, time, timeOffsets.y);
    sum.z += Sample(layer.Z, time, timeOffsets.z);
  }
  return sum;
}

}  // namespace engine
