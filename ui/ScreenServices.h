#pragma once
// What the menu and level screens reach of the game's services, each safe to call when the
// service is missing (the caller gets a neutral answer and the step is skipped).
#include <string>

#include "core/GameServices.h"
#include "core/LocalizationAccess.h"
#include "core/PositionalCueService.h"
#include "core/SceneLoader.h"
#include "core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "input_camera/InputActionsHolder.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"
#include "persistence/IScoreService.h"

namespace game::screens {

inline LocalizationService* Localization() { return LocalizationAccess::Get(); }
inline SceneNavigationService* Navigation() { return Singleton<SceneLoader, SceneNavigationService>::Instance(); }
inline PlayerProgressService* Progress() { return Singleton<AppBootstrap, PlayerProgressService>::Instance(); }
inline IProgressService* ProgressRecords() {
  PlayerProgressService* p = Progress();
  return p ? p->Get<IProgressService>() : nullptr;
}
inline int PlayMode() {
  PlayerProgressService* p = Progress();
  return p ? p->PlayMode() : 0;
}
inline int Score() {
  PlayerProgressService* p = Progress();
  IScoreService* s = p ? p->Get<IScoreService>() : nullptr;
  return s ? static_cast<int>(s->Score()) : 0;
}
// The menu selection (keyboard and gamepad) moves to the object; nothing without the scene's holder.
inline void Select(engine::GameObject* go) {
  if (InputActionsHolder* holder = InputActionsHolder::Instance(); holder && go) holder->SelectObject(go);
}
inline engine::GameObject* Selected() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  return holder ? holder->currentSelectedGameObject() : nullptr;
}
inline void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}
// The level's message boxes are given back (the spawner's ReleaseAll).
inline void ReleaseMessageBoxes() {
  if (auto* cues = dynamic_cast<PositionalCueService*>(GameServices::Get(GameServiceId::PositionalCues))) cues->Dispose();
}
inline bool InBuild(int buildIndex) { return engine::SceneManager::FindBuildScene(buildIndex) != nullptr; }
inline int ActiveBuildIndex() { return engine::SceneManager::GetActiveScene().buildIndex(); }

}  // namespace game::screens
