#pragma once
// On the player: touching the level exit ends the level once its required quests are done. The
// accepted exit makes the player invulnerable, raises LevelCompleted, commits the next level's
// progress record (with the inventory) and opens the level-complete panel. A refused touch changes
// nothing and the next touch is tested again; a dead player never finishes; it finishes once.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerController;

class LevelExitTrigger : public engine::MonoBehaviour {
 public:
  static constexpr int kLevelCompletePanel = 2;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool finished() const { return finished_; }

  std::string exitTag = "LevelExit";

 private:
  bool finished_ = false;
  engine::Ref<PlayerController> player_;
};

}  // namespace game
