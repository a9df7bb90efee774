#pragma once
// The interface's shared colours, in a fixed order; the first is the accent that highlights numbers
// in running text (costs and levels).
#include <array>

#include "engine/math/Color.h"

namespace game {

class InterfacePalette {
 public:
  InterfacePalette() = delete;
  static constexpr std::array<engine::Color32, 1> Colors() { return {engine::Color32{255, 196, 0, 255}}; }
  static constexpr engine::Color32 First() { return Colors()[0]; }
};

}  // namespace game
