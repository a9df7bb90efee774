#include "input_camera/InputCameraTypes.h"

#include "core/GameServices.h"
#include "input_camera/CursorAutoHide.h"

namespace game {

void RegisterInputCameraTypes() {
  static const bool once = [] {
    RegisterInputTypes();
    RegisterCameraTypes();
    RegisterOccluderTypes();
    RegisterHandlerTypes();
    RegisterCursorTypes();
    RegisterPromptTypes();
    return true;
  }();
  (void)once;
  // Services that start-up code reaches by id (installed at every call).
  GameServices::Install(GameServiceId::CursorAutoHide,
                        [] { return static_cast<IGameService*>(CursorAutoHide::Instance()); });
}

}  // namespace game
