#pragma once
// Shows its object only once the player's progress has reached the level of a configured scene.
#include <cstdint>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class ProgressGatedObject : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kDefaultScene = 4;  // the scene of level 1

  int32_t RequiredScene = kDefaultScene;

  void Serialize(engine::Archive& a) override { a("RequiredScene", RequiredScene); }

  // Active when the working record's level is at least the scene's level number (a scene that is
  // not a level counts as 0). Without the progress controller: an error, the object is left as is.
  void Start() override;
};

}  // namespace game
