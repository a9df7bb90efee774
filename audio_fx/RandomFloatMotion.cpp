/*
 * Derives the position from engine time and three random vectors fixed at Awake, one per axis.
 * Each frame starts again from the start position, so no error builds up.
 */
#include "audio_fx/RandomFloatMotion.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/math/Random.h"

namespace game {

namespace {

// Each of the two terms lies within -1 to 1, hence a result within -2 to 2. At t = 0 it is
// cos(r.z), so the path need not begin at the start position.
float Wave(const engine::Vector3& r, float t) {
  return std::sin(std::sin(r.x * t) + r.y * t) + std::cos(std::cos(t) * r.z + t);
}

}  // namespace

void RandomFloatMotion::Serialize(engine::Archive& ar) {
  ar("speed", speed);
  ar("amplitude", amplitude);
}

void RandomFloatMotion::Awake() {
  ownTransform = transform();
  startPosition = transform()->position();
  a = engine::Random::insideUnitSphere() * 2.f;
  b = engine::Random::insideUnitSphere() * 2.f;
  c = engine::Random::insideUnitSphere() * 2.f;
}

engine::Vector3 RandomFloatMotion::OffsetAt(float time) const {
  const float t = time * speed;
  return engine::Vector3(Wave(a, t), Wave(b, t), Wave(c, t));
}

void RandomFloatMotion::Update() {
  if (!ownTransform) return;
  ownTransform->set_position(startPosition + OffsetAt(engine::Time::time()) * amplitude);
}

}  // namespace game
