/*
 * Awake stores the light's original intensity, OnEnable resets the timers, and Update counts down
 * the delay before it blends towards the target.
 */
#include "audio_fx/LightIntensityFade.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"

namespace game {

engine::Light* LightIntensityFade::FindLight() {
  if (engine::Light* l = light_.get()) return l;
  // Update asks every frame, so reported_ limits the error to one log per component.
  if (!reported_) {
    reported_ = true;
    engine::Debug::LogError("LightIntensityFade on '" + name() + "': no light on the object (null reference); "
                            "nothing fades");
  }
  return nullptr;
}

void LightIntensityFade::Awake() {
  light_ = GetComponent<engine::Light>();
  // Read once here and not on enable, so a repeated fade starts from the original brightness, not
  // from where the last one ended.
  if (engine::Light* l = FindLight()) startIntensity_ = l->intensity();
}

void LightIntensityFade::OnEnable() {
  elapsed_ = 0.f;
  delayLeft_ = startDelay_;
  if (startDelay_ > 0.f)
    if (engine::Light* l = FindLight()) l->set_enabled(false);
}

void LightIntensityFade::Update() {
  engine::Light* light = FindLight();
  if (!light) return;
  const float dt = engine::Time::deltaTime();
  if (delayLeft_ > 0.f) {
    delayLeft_ -= dt;
    // The frame that ends the delay only turns the light on; the fade starts on the next one.
    if (delayLeft_ <= 0.f) light->set_enabled(true);
    return;
  }
  if (duration_ <= 0.f) {
    // A fade of no length lands on the target at once.
    light->set_intensity(targetIntensity_);
  } else if (const float fraction = elapsed_ / duration_; fraction < 1.f) {
    // The intensity is set before time is added, so the first fade frame shows the start value.
    // From 2 to 0 over 1 s, an elapsed 0.25 s gives 1.5.
    light->set_intensity(engine::Mathf::Lerp(startIntensity_, targetIntensity_, fraction));
    elapsed_ += dt;
    return;
  }
  if (destroyAtEnd_) engine::Object::Destroy(gameObject());
}

void LightIntensityFade::Serialize(engine::Archive& a) {
  a("duration", duration_);
  a("startDelay", startDelay_);
  a("targetIntensity", targetIntensity_);
  a("destroyAtEnd", destroyAtEnd_);
}

}  // namespace game
