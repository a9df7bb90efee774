/*
 * Awake copies the range out of the settings and Pick draws from that copy, while Value reads the
 * settings at each call, so a range changed after Awake does not reach Pick.
 */
#include "core/RandomRangePicker.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace game {

void RandomRangeSettings::Serialize(engine::Archive& a) {
  a("value", value);
  a("minimum", minimum);
  a("maximum", maximum);
}

void RandomRangePicker::Serialize(engine::Archive& a) { a("settings", settings); }

void RandomRangePicker::Awake() {
  if (!settings) {
    engine::Debug::LogError("RandomRangePicker: no settings on '" + name() + "'");
    // The range stays as it was, by default 0 to 0.
    return;
  }
  minimum = settings->minimum;
  maximum = settings->maximum;
}

int RandomRangePicker::Pick() const { return engine::Random::Range(minimum, maximum); }

float RandomRangePicker::Value() const {
  if (!settings) {
    engine::Debug::LogError("RandomRangePicker.Value: no settings on '" + name() + "'");
    return 0.f;
  }
  return settings->value;
}

}  // namespace game
