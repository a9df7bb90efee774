#include "app/GameTypes.h"

#include "audio_fx/AudioTypes.h"
#include "audio_fx/ElectricBoxSounds.h"
#include "characters/CharacterTypes.h"
#include "core/CoreTypes.h"
#include "engine/core/LayerMask.h"
#include "input_camera/InputCameraTypes.h"
#include "match3/Match3Types.h"
#include "persistence/PersistenceTypes.h"
#include "story/InGameMessagesManager.h"
#include "story/StoryTypes.h"
#include "ui/UiTypes.h"
#include "world/WorldTypes.h"

namespace app {

void RegisterGameTypes() {
  // Before any scene or component reads a layer by name.
  engine::LayerMask::LoadLayerTable();
  game::RegisterCoreTypes();
  game::RegisterPersistenceTypes();
  game::RegisterAudioTypes();
  game::RegisterInputCameraTypes();
  game::RegisterCharacterTypes();
  game::RegisterWorldTypes();
  game::RegisterUiTypes();
  game::RegisterMatch3Types();
  game::RegisterStoryTypes();
  game::RegisterStartupHooks();
  game::RegisterUiStartupHooks();
  // Links between libraries that know nothing of each other.
  game::ElectricBoxSounds::SetMessageSource(&game::InGameMessagesManager::Instance);
}

}  // namespace app
