#pragma once
// Shakes the level's virtual camera through its Perlin noise stage: a shake kind (0 to 5) picks one
// of five noise profiles, a gain (written to amplitude and frequency) and a duration.
//
// Overlapping shakes: a new shake puts its profile on at once and its gains one frame later when
// another shake runs. When a shake ends while others still run, the newest of those takes the noise
// back (its profile and gains); only the last one to end clears the noise.
// Scene fields: {"profileA": {"asset": "..."}, ... "profileE": {...}}.
#include <array>
#include <vector>

#include "engine/cinemachine/CinemachineBasicMultiChannelPerlin.h"
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/cinemachine/NoiseSettings.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CameraShake : public engine::MonoBehaviour {
 public:
  struct ShakeKind {
    int profile;  // 0 to 4: profiles A to E
    float gain;
    float duration;  // seconds, scaled time
  };
  static constexpr int kKindCount = 6;
  static constexpr std::array<ShakeKind, kKindCount> kKinds = {{
      {0, 2.0f, 1.5f},  // 0: weapon fire, grenade explosion
      {1, 2.0f, 1.5f},  // 1
      {2, 2.0f, 0.5f},  // 2: hammer hit on a wall
      {3, 1.5f, 0.5f},  // 3: discoveries screen
      {0, 1.5f, 2.5f},  // 4: weapon sequence, electricity
      {4, 1.5f, 0.7f},  // 5: collapsing pillar
  }};

  void Awake() override;
  void OnDisable() override;

  // A kind outside 0 to 5 is logged as an error and changes nothing.
  void Shake(int kind);
  // Ends every shake and clears the noise.
  void StopShake();

  bool busy() const { return busy_; }
  int activeShakes() const { return static_cast<int>(active_.size()); }
  engine::CinemachineVirtualCamera* virtualCamera() const { return virtualCamera_.get(); }
  engine::CinemachineBasicMultiChannelPerlin* noise() const { return noise_.get(); }
  engine::NoiseSettings* profile(int index) const;
  void set_profile(int index, engine::NoiseSettings* profile);

  void Serialize(engine::Archive& a) override;
  // Callable by name (other subsystems shake the camera through the method table).
  static void Reflect(engine::TypeBuilder<CameraShake>& t) {
    t.Method("Shake", &CameraShake::Shake);
    t.Method("StopShake", &CameraShake::StopShake);
  }

 private:
  struct Active {
    int id;
    engine::Ref<engine::NoiseSettings> profile;
    float amplitude;
    float frequency;
    bool gainsSet;
    engine::Coroutine routine;
  };

  engine::IEnumerator ShakeRoutine(int id, float amplitude, float frequency, float duration);
  Active* FindActive(int id);
  void ClearNoise();

  engine::Ref<engine::CinemachineVirtualCamera> virtualCamera_;
  engine::Ref<engine::CinemachineBasicMultiChannelPerlin> noise_;
  bool busy_ = false;
  std::array<engine::Ref<engine::NoiseSettings>, 5> profiles_;
  std::vector<Active> active_;
  int nextId_ = 0;
};

}  // namespace game
