#pragma once
// Settings of a timed layer switch: how long the switch lasts.
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"

namespace game {

class LayerSwitchSettings : public engine::ScriptableObject {
 public:
  void Serialize(engine::Archive& a) override { a("duration", duration); }

  float duration = 1.f;  // seconds
};

}  // namespace game
