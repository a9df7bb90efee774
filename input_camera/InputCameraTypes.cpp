#include "input_camera/InputCameraTypes.h"

namespace game {

void RegisterInputCameraTypes() {
  static const bool once = [] {
    RegisterInputTypes();
    RegisterCameraTypes();
    RegisterOccluderTypes();
    RegisterHandlerTypes();
    RegisterPromptTypes();
    return true;
  }();
  (void)once;
}

}  // namespace game
