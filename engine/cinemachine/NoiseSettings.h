#pragma once
// A noise profile asset: layers of position and orientation noise per axis, each with a frequency
// (cycles per second) and an amplitude. Constant layers are smooth waves, the others Perlin noise.
// Data asset: {"type": "NoiseSettings", "fields": {
//   "PositionNoise": [{"X": {"Frequency": 1, "Amplitude": 0.1, "Constant": false}, "Y": {...}, "Z": {...}}],
//   "OrientationNoise": [...]}}
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/math/Vector.h"

namespace engine {

class NoiseSettings : public ScriptableObject {
 public:
  struct NoiseParams {
    float Frequency = 0.f;
    float Amplitude = 0.f;
    bool Constant = false;
    void Serialize(Archive& a) {
      a("Frequency", Frequency);
      a("Amplitude", Amplitude);
      a("Constant", Constant);
    }
  };
  struct TransformNoiseParams {
    NoiseParams X, Y, Z;
    void Serialize(Archive& a) {
      a("X", X);
      a("Y", Y);
      a("Z", Z);
    }
  };

  std::vector<TransformNoiseParams> PositionNoise;
  std::vector<TransformNoiseParams> OrientationNoise;

  // The sum of every layer at `time` (seconds of noise time), each axis shifted by its offset.
  static Vector3 GetCombinedFilterResults(const std::vector<TransformNoiseParams>& layers, float time,
                                          const Vector3& timeOffsets);

  void Serialize(Archive& a) override {
    a("PositionNoise", PositionNoise);
    a("OrientationNoise", OrientationNoise);
  }
};

}  // namespace engine
