#pragma once
// Answers whether the current level is one of a configured list (a scene without a level number tests
// level 0).
#include "audio_fx/LevelList.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class LevelListCondition : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;

  // False (with an error) without a list.
  bool IsCurrentLevelListed() const;

  engine::Ref<LevelList> levels;
};

}  // namespace game
