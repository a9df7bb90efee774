#include "app/GameTypes.h"

#include "audio_fx/AudioTypes.h"
#include "core/CoreTypes.h"
#include "input_camera/InputCameraTypes.h"
#include "match3/Match3Types.h"
#include "persistence/PersistenceTypes.h"
#include "ui/UiTypes.h"

namespace app {

void RegisterGameTypes() {
  game::RegisterCoreTypes();
  game::RegisterPersistenceTypes();
  game::RegisterAudioTypes();
  game::RegisterInputCameraTypes();
  game::RegisterUiTypes();
  game::RegisterMatch3Types();
}

}  // namespace app
