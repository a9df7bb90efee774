/*
 * Rotates the object each frame by axes times the frame time: 90 degrees per second over 0.02 s
 * gives 1.8 degrees.
 */
#include "audio_fx/ConstantRotator.h"

#include "engine/core/Archive.h"

namespace game {

void ConstantRotator::Serialize(engine::Archive& a) {
  a("axes", axes);
  a("spaceMode", spaceMode);
}

void ConstantRotator::Update() {
  const engine::Vector3 step = axes * engine::Time::deltaTime();
  if (spaceMode == kSelf) transform()->Rotate(step, engine::Space::Self);
  else if (spaceMode == kWorld) transform()->Rotate(step, engine::Space::World);
}

}  // namespace game
