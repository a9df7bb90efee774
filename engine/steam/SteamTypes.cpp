#include "engine/core/EngineTypes.h"

namespace engine {

// Steam has no component or asset types; its callback pump starts with the first Steam call and
// its state resets with the world.
void RegisterSteamTypes() {}

}  // namespace engine
