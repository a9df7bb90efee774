#pragma once
// A door shut while the level's required quests are pending: while enabled it copies the quest
// hub's required-quests state (3 pending, 0 done) into its block state.
#include "core/GameplayEventHub.h"
#include "world/objects/DoorController.h"

namespace game {

class QuestDoorController : public DoorController {
 public:
  void OnEnable() override {
    GameplayEventHub::RequiredQuestsState.Remove<&QuestDoorController::OnRequiredQuestsState>(this);
    GameplayEventHub::RequiredQuestsState.Add<&QuestDoorController::OnRequiredQuestsState>(this);
  }
  void OnDisable() override { GameplayEventHub::RequiredQuestsState.Remove<&QuestDoorController::OnRequiredQuestsState>(this); }
  void OnRequiredQuestsState(int state) { blockState = static_cast<DoorBlockState>(state); }
};

}  // namespace game
