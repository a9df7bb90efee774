#pragma once
// A component that has one colour (a character's team colour, say); decal spawners copy it.
#include "engine/math/Color.h"

namespace game {

class IColorSource {
 public:
  virtual ~IColorSource() = default;
  virtual engine::Color SourceColor() const = 0;
};

}  // namespace game
