#pragma once
// A data asset listing level numbers.
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"

namespace game {

class LevelList : public engine::ScriptableObject {
 public:
  void Serialize(engine::Archive& a) override { a("levels", levels); }

  std::vector<int> levels;
};

}  // namespace game
