#pragma once
// Arms the sub menu from authored data (an animation event or an inspector-bound reaction).
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class SubMenuArmer : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<SubMenuArmer>& t) { t.Method("Arm", &SubMenuArmer::Arm); }

  // Raises the sub-menu-armed event.
  void Arm();
};

}  // namespace game
