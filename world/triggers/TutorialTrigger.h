#pragma once
// A tutorial zone, on every entry of the player: step 1 announces the living members of the team,
// steps 2, 3 and 5 to 8 report an interaction with the step, step 4 and steps outside 1..8 do
// nothing.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Task.h"

namespace game {

class TutorialTrigger : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  void OnTriggerEnter(engine::Collider* other) override;
  // Each team member that is alive, in the team and a combatant is reported as saved.
  engine::Task<void> AnnounceTeamRoutine();
  int step = 0;
};

}  // namespace game
