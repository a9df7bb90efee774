#include "engine/core/TypeRegistry.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputCameraTypes.h"

namespace game {

void RegisterInputTypes() { engine::TypeRegistry::Register<InputActionsHolder>("InputActionsHolder"); }

}  // namespace game
