#pragma once
// The two tab colours: a tab that is not selected, and the selected tab.
#include "engine/math/Color.h"

namespace game {

class TabPalette {
 public:
  TabPalette() = delete;
  static constexpr engine::Color32 Unselected() { return {127, 76, 243, 255}; }
  static constexpr engine::Color32 Selected() { return {28, 18, 51, 255}; }
};

}  // namespace game
