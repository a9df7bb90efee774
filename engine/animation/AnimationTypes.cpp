#include "engine/core/EngineTypes.h"

namespace engine {

void RegisterAnimationTypes() {}

}  // namespace engine
