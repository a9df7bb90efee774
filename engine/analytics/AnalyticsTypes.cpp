#include "engine/core/EngineTypes.h"

namespace engine {

// The analytics kit and switches have no component or asset types; their state resets with the world.
void RegisterAnalyticsTypes() {}

}  // namespace engine
