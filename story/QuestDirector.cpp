#include "story/QuestDirector.h"

#include "core/LevelUtility.h"
#include "engine/core/Debug.h"

namespace game {

void QuestDirector::Initialize(const ServiceArgs&) {
  builtLevel_ = LevelUtility::CurrentLevelNumber();
  built_ = true;
  engine::Debug::Log("quests: level " + std::to_string(builtLevel_) + " built with no quests");
}

}  // namespace game
