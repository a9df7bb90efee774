#include "app/GameTypes.h"

#include "core/CoreTypes.h"

namespace app {

void RegisterGameTypes() { game::RegisterCoreTypes(); }

}  // namespace app
