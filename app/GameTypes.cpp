#include "app/GameTypes.h"

#include "audio_fx/AudioTypes.h"
#include "audio_fx/ElectricBoxSounds.h"
#include "core/CoreTypes.h"
#include "input_camera/InputCameraTypes.h"
#include "match3/Match3Types.h"
#include "persistence/PersistenceTypes.h"
#include "story/InGameMessagesManager.h"
#include "story/StoryTypes.h"
#include "ui/UiTypes.h"

namespace app {

void RegisterGameTypes() {
  game::RegisterCoreTypes();
  game::RegisterPersistenceTypes();
  game::RegisterAudioTypes();
  game::RegisterInputCameraTypes();
  game::RegisterUiTypes();
  game::RegisterMatch3Types();
  game::RegisterStoryTypes();
  game::RegisterStartupHooks();
  game::RegisterUiStartupHooks();
  // Links between libraries that know nothing of each other.
  game::ElectricBoxSounds::SetMessageSource(&game::InGameMessagesManager::Instance);
}

}  // namespace app
