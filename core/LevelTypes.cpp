#include "core/CoreTypes.h"

namespace game {

void RegisterLevelTypes() {}

}  // namespace game
