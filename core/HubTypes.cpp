#include "core/CoreTypes.h"

namespace game {

void RegisterHubTypes() {}

}  // namespace game
