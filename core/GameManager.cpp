#include "core/GameManager.h"

#include <algorithm>

#include "core/GameEvents.h"
#include "core/LevelUtility.h"
#include "engine/core/Archive.h"

namespace game {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

int GameManager::CurrentLevelNumber() { return LevelUtility::CurrentLevelNumber(); }

void GameManager::AddTeamMember(int instanceId) {
  if (std::find(engagedCharacters_.begin(), engagedCharacters_.end(), instanceId) != engagedCharacters_.end()) return;
  engagedCharacters_.push_back(instanceId);
  RaiseTeamSizeChanged();
}

void GameManager::RemoveTeamMember(int instanceId) {
  const auto it = std::find(engagedCharacters_.begin(), engagedCharacters_.end(), instanceId);
  if (it == engagedCharacters_.end()) return;
  engagedCharacters_.erase(it);
  RaiseTeamSizeChanged();
}

void GameManager::RaiseTeamSizeChanged() { GameEvents::TeamSizeChanged.Raise(TeamSize()); }

void GameManager::Serialize(engine::Archive& a) {
  a("startCollider", startCollider_);
  a("spawnRoot", spawnRoot_);
  a("monstersRoot", monstersRoot_);
  a("itemReference", itemReference_);
  a("virtualCamera", virtualCamera_);
  a("cameraTarget", cameraTarget_);
}

void GameManager::Awake() {
  instance_ = this;
  if (cameraFocusFactory_) cameraFocus_ = cameraFocusFactory_(*this);
}

void GameManager::OnDestroy() { instance_ = nullptr; }

}  // namespace game
