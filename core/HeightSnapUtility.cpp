/*
 * Overwrites y with the constant kHeight, so repeating the call changes nothing more.
 */
#include "core/HeightSnapUtility.h"

namespace game {

void HeightSnapUtility::SnapHeight() {
  engine::Transform* t = transform();
  const engine::Vector3 p = t->position();
  t->set_position(engine::Vector3(p.x, kHeight, p.z));
}

}  // namespace game
