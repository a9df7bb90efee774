#include "core/CoreTypes.h"

namespace game {

// The collection helpers are templates and plain classes: no component or asset type to register.
void RegisterCollectionTypes() {}

}  // namespace game
