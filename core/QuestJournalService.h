#pragma once
// Contract of the quest director as the level and the journal see it.
#include "core/IGameService.h"
#include "engine/core/Event.h"
#include "story/QuestStateStruct.h"

namespace game {

class QuestJournalService : public virtual IGameService {
 public:
  virtual engine::Event<const QuestStateStruct&>& QuestStateChanged() = 0;
  virtual bool IsEnabled() = 0;
  virtual bool IsBuilt() = 0;
  // 3 while required quests are pending, 0 when all are done.
  virtual int RequiredState() = 0;
};

}  // namespace game
