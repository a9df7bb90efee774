#include "engine/core/EngineTypes.h"

namespace engine {

// Addressables has no component or asset types of its own; its frame hook installs itself on first use.
void RegisterAddressablesTypes() {}

}  // namespace engine
