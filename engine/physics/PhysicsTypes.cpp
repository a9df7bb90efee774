#include "engine/core/EngineTypes.h"

namespace engine {

void RegisterPhysicsTypes() {}

}  // namespace engine
