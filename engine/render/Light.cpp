/*
 * Limits a light's numeric settings, both when code sets them and after an archive has filled the
 * fields directly.
 */
#include "engine/render/Light.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/math/Mathf.h"
#include "engine/core/EnumField.h"

namespace engine {

// A NaN or infinite value keeps the old one.
void Light::set_intensity(float v) { intensity_ = std::isfinite(v) ? Mathf::Max(0.f, v) : intensity_; }
void Light::set_range(float v) { range_ = std::isfinite(v) ? Mathf::Max(0.f, v) : range_; }
void Light::set_spotAngle(float degrees) {
  spotAngle_ = std::isfinite(degrees) ? Mathf::Clamp(degrees, 1.f, 179.f) : spotAngle_;
}

void Light::Serialize(Archive& a) {
  EnumField(a, "type", type_);
  a("intensity", intensity_);
  a("range", range_);
  a("color", color_);
  a("spotAngle", spotAngle_);
  if (a.reading()) {
    // Passing the fields through their setters turns a loaded -3 into 0.
    set_intensity(intensity_);
    set_range(range_);
    set_spotAngle(spotAngle_);
  }
}

}  // namespace engine
