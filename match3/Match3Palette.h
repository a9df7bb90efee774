#pragma once
// The four fixed colours of the glyph buttons.
#include "engine/math/Color.h"

namespace game {

struct Match3Palette {
  static constexpr engine::Color WrongPick{1.f, 0.f, 0.f, 1.f};
  // Red and green above 1 draw as full channels.
  static constexpr engine::Color RightPick{255.f, 255.f, 0.f, 1.f};
  static constexpr engine::Color IdleNormal = engine::Color32{58, 135, 48, 255};
  static constexpr engine::Color IdleSelected{0.1148f, 1.f, 0.f, 1.f};
};

}  // namespace game
