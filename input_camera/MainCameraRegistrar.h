#pragma once
// On the object of the scene's camera: hands that camera to the level manager at start.
#include "engine/core/MonoBehaviour.h"

namespace game {

class MainCameraRegistrar : public engine::MonoBehaviour {
 public:
  void Start() override;
};

}  // namespace game
