#pragma once
// Makes the camera on its object render a depth texture too, keeping the flags already set.
#include "engine/core/MonoBehaviour.h"

namespace game {

class CameraDepthTextureEnabler : public engine::MonoBehaviour {
 public:
  void Start() override;
};

}  // namespace game
