#include "engine/core/EngineTypes.h"

namespace engine {

void RegisterRenderTypes() {}

}  // namespace engine
