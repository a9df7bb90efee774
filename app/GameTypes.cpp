#include "app/GameTypes.h"

#include "audio_fx/AudioTypes.h"
#include "core/CoreTypes.h"
#include "persistence/PersistenceTypes.h"

namespace app {

void RegisterGameTypes() {
  game::RegisterCoreTypes();
  game::RegisterPersistenceTypes();
  game::RegisterAudioTypes();
}

}  // namespace app
