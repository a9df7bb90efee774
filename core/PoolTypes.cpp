#include "core/AddressablePool.h"
#include "core/CoreTypes.h"

namespace game {

// AddressablePool is a plain class template: it has no component or asset type of its own to register.
void RegisterPoolTypes() {}

}  // namespace game
