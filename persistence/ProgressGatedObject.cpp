/*
 * Decides once, in Start, whether the object is active by comparing the progress level with the
 * configured scene's level number. Progress made later does not run the check again.
 */
#include "persistence/ProgressGatedObject.h"

#include "core/LevelUtility.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "persistence/AppBootstrap.h"

namespace game {

void ProgressGatedObject::Start() {
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IProgressService* progress = hub ? hub->Get<IProgressService>() : nullptr;
  if (!progress) {
    engine::Debug::LogError("ProgressGatedObject.Start: the progress controller is missing; '" + gameObject()->name() +
                            "' is left as it is");
    return;
  }
  int required = 0;
  // A failed lookup puts the requirement back to 0, whatever the call left in it.
  if (!LevelUtility::TryGetLevelNumber(RequiredScene, required)) required = 0;
  gameObject()->SetActive(progress->Level() >= required);
}

}  // namespace game
