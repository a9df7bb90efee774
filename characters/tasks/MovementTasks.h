#pragma once
// The game's two A* movement tasks: switching an agent's movement on and off, and the pack's evade
// that gives up on a dead pursuer.
#include <string_view>

#include "engine/behavior/Task.h"
#include "engine/behavior/movement/Evade.h"

namespace engine {
class AIPath;
}

namespace game {

class ICombatant;

// Asked for the state the agent has, nothing changes. Off: the agent stands at the task's own
// position with no path and no search; on: it moves and searches again (repathing every few
// seconds when it never did). Fails without an agent.
class AIPathCanMoveTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "AIPath CanMove A*";

  engine::behavior::SharedGameObject target;
  // The GameObject that the task operates on. CanMove if true, than GameObject can move.
  engine::behavior::SharedBool canMove{false};

  void OnStart() override;
  engine::behavior::TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::behavior::CachedComponent<engine::AIPath> agent_;
};

// The pack's evade with the agent's own speeds, failing at once while the evaded target (empty:
// the task's own object) is not a living combatant.
class EvadeAStarTask : public engine::behavior::Evade {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";
  static constexpr std::string_view kDescription = "Evade the target specified using the A* Pathfinding Project.";

  void OnStart() override;
  engine::behavior::TaskStatus OnUpdate() override;

 private:
  engine::behavior::CachedComponent<ICombatant> combatant_;
};

}  // namespace game
