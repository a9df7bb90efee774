/*
 * Registers the cursor service type by name and makes its singleton accessor the source for
 * service lookups.
 */
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "input_camera/CursorAutoHide.h"
#include "input_camera/InputCameraTypes.h"

namespace game {

void RegisterCursorTypes() {
  engine::TypeRegistry::Register<CursorAutoHide>("CursorAutoHide");
  ServiceLocator<CursorAutoHideService>::SetSource(&CursorAutoHide::Instance);
}

}  // namespace game
