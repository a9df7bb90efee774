#pragma once
// Fades the light on the same object to a target intensity, after an optional delay during which
// the light is off; may destroy the object at the end. Every enable starts the delay and the fade
// again. The fade stops a fraction of a frame short of the target (the last frame below the end).
// Scene fields: "duration" (1), "startDelay" (0), "targetIntensity" (0), "destroyAtEnd" (false).
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
class Light;
}  // namespace engine

namespace game {

class LightIntensityFade : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  float duration() const { return duration_; }
  void set_duration(float v) { duration_ = v; }
  float startDelay() const { return startDelay_; }
  void set_startDelay(float v) { startDelay_ = v; }
  float targetIntensity() const { return targetIntensity_; }
  void set_targetIntensity(float v) { targetIntensity_ = v; }
  float startIntensity() const { return startIntensity_; }
  bool destroyAtEnd() const { return destroyAtEnd_; }
  void set_destroyAtEnd(bool v) { destroyAtEnd_ = v; }
  float elapsed() const { return elapsed_; }
  float delayLeft() const { return delayLeft_; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Light* FindLight();

  float duration_ = 1.f;
  float startDelay_ = 0.f;
  float targetIntensity_ = 0.f;
  float startIntensity_ = 0.f;
  bool destroyAtEnd_ = false;
  float elapsed_ = 0.f;
  float delayLeft_ = 0.f;
  engine::Ref<engine::Light> light_;
  bool reported_ = false;
};

}  // namespace game
