#pragma once
// Sends every current team member back to its start (each walks there and deactivates itself).
// Authored events call Recall; the quest-failure responder starts it through its team response.
#include "core/CharacterContracts.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TeamRecall : public engine::MonoBehaviour, public IAsyncHitResponse {
 public:
  // Starts the recall and returns at once.
  void Recall();
  void Run() override { Recall(); }
  // The team's members, in the query's order, are sent to their start. A missing level manager or
  // team query is logged and ends the routine; members already sent stay sent.
  static engine::Task<> RecallTeamAsync();

  static void Reflect(engine::TypeBuilder<TeamRecall>& t) { t.Method("Recall", &TeamRecall::Recall); }
};

}  // namespace game
